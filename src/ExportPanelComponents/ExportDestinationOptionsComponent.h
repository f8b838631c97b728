// Where the outputs of the export, copy and move sub-panels go: whether they are opened afterwards, whether a single
// output goes into a folder too, the folder chosen now, and, in a settings flyout, the user's default export folder and
// the two settings about it. The chosen folder starts as the default export folder each time the panel is shown for
// another file; a folder that the user or an export chose wins over a default still being looked up. Its state
// travels between sub-panels as an ExportDestinationOptions, never in a profile. Interface thread.
#pragma once

#include "CoreComponents/Toggles.h"
#include "ExportEngine/ExportCustomFilesOptions.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "Platform/CoalescingLoop.h"
#include "Platform/Task.h"

class QPushButton;

namespace Vistaloom {

class CustomFlyout;
class Label;
class LinkButton;
struct AppSettings;

class ExportDestinationOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit ExportDestinationOptionsComponent(QWidget* parent = nullptr);

    /// Set by a host whose outputs are never opened afterwards; the choice is then hidden and counts as off.
    bool CanOpenAfterExport() const { return canOpenAfterExport; }
    void SetCanOpenAfterExport(bool value);
    bool OpenAfterExport() const { return openAfterExport; }
    void SetOpenAfterExport(bool value);
    bool ChooseExportFolder() const { return chooseExportFolder; }
    void SetChooseExportFolder(bool value);
    const StorageFolderPtr& SelectedExportFolder() const { return selectedFolder; }
    /// After an export, with the folder that it used; with `updateDefaultIfNeeded` it is remembered as the default
    /// when the settings ask for that.
    void SetSelectedExportFolder(StorageFolderPtr folder, bool updateDefaultIfNeeded);
    void SetHasMultipleOutputs(bool value);

    /// With `useCurrentVisibilities`, a hidden open-after-export choice counts as off. None before it is built.
    std::optional<ExportDestinationOptions> GetDestinationOptions(bool useCurrentVisibilities) const;
    /// None stands for the defaults.
    void LoadDestinationOptions(const std::optional<ExportDestinationOptions>& options);

    /// The first time: the choice of a folder by the settings, and the default folder.
    Task<> EnsureInitialDefaultsAreLoaded();
    /// The same, again: the settings choose whether a single output goes into a folder, and the default folder, or
    /// none, becomes the chosen one.
    Task<> Reset();
    /// Lets a user's choice win over a default folder still being looked up.
    void CancelLoadDefaultExportFolder();
    /// Completes when no default folder is being looked up.
    Task<> WhenDefaultFolderLoaded() const;

Q_SIGNALS:
    void ChooseExportFolderChanged();
    void SelectedExportFolderChanged();
    void ChooseDefaultRenameSettingsRequested();

protected:
    void RefreshControls(const CustomFileList& files) override;
    void OnShown() override;

private:
    struct DefaultFolderRequest {
        bool UpdateControls = false;
        bool OnlyIfChanged = true;
    };

    /// One look-up at a time; requests that arrive meanwhile are merged into one more pass.
    Task<> LoadDefaultExportFolder(bool updateControls, bool onlyIfChanged);
    Task<> DefaultFolderPass();
    Task<> LoadDefaultExportFolderDirect(DefaultFolderRequest request);
    Task<> LoadDefaultExportFolderIfNeeded(bool force);
    /// A folder chosen by something other than the default-folder loader.
    void ChooseFolderByUser(StorageFolderPtr folder);
    bool SetFolder(StorageFolderPtr folder);
    Task<> SaveDefaultExportFolderIfNeeded();
    void SetDefaultExportFolder(StorageFolderPtr folder);
    void SaveAppSettings(const std::function<void(AppSettings&)>& change, bool withCurrentSession);
    const AppSettings* SavedAppSettings() const;
    bool HasDefaultExportFolder() const;
    Task<> SelectDefaultFolder();
    void HandleViewUpdated(ViewUpdates updates);

    CheckBox* openAfterExportCheckBox;
    CheckBox* chooseExportFolderCheckBox;
    QWidget* exportDestinationWrapper;
    Label* exportDestinationText;
    LinkButton* clearExportDestination;
    QPushButton* exportDestinationSettingsButton;
    CustomFlyout* settingsFlyout;
    QPushButton* loadDefaultExportFolderButton;
    QPushButton* clearDefaultExportFolderButton;
    QPushButton* setAsDefaultExportFolderButton;
    CheckBox* chooseExportFolderByDefaultCheckBox;
    CheckBox* rememberExportFolderCheckBox;
    QMetaObject::Connection viewUpdates;
    CombinedWorkspace* followedWorkspace = nullptr;

    bool canOpenAfterExport = true;
    bool openAfterExport = false;
    bool chooseExportFolder = false;
    StorageFolderPtr selectedFolder;
    bool hasMultipleOutputs = false;
    std::optional<Task<>> initialDefaults;
    bool isSettingControls = false;

    std::optional<QString> lastLoadedDefaultExportFolderPath;
    bool cancelLoadDefaultExportFolder = false;
    /// The requests merged for the next pass.
    std::optional<DefaultFolderRequest> pendingRequest;
    bool blockLoadDefaultExportFolder = false;
    bool hasUserChangedExportFolder = false;
    const void* cachedCurrentExportFileKey = nullptr;
    CoalescingLoop defaultFolderLoop;
};

} // namespace Vistaloom
