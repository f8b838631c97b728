// The rename step of the export, copy and move panels: a switch that turns renaming on, the pattern editor, a reset,
// a menu that loads, stores and clears the default pattern, and the name that the first output will have. It follows
// the host's files and window as every option component does, and hands a job its naming choices. Interface thread.
#pragma once

#include "ExportEngine/Profiles/ExportComponentRenameHelper.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

class QCheckBox;
class QPushButton;

namespace Vistaloom {

class ExportRenameComponent;
class FlyoutMenu;
class CustomFlyout;
class IUIManager;
class Label;
class OutputFileNameLine;

/// What the host tells the rename step of its outputs.
struct ExportRenameWrapperComponentOptions {
    /// None keeps each input's extension.
    std::optional<CustomExportImageFormat> ExportFormat;
    bool IsMultiOutputForInput = false;
    bool ShowMultiFrameOptions = false;
    bool ShowMultiResizeSizeOptions = false;
    bool ShowMultiResizeScaleOptions = false;
    /// The input whose name is previewed.
    int PreviewIndex = 0;

    bool operator==(const ExportRenameWrapperComponentOptions&) const = default;
};

class ExportRenameWrapperComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    /// `uiManager` is the window's, for the date picker and the dialog; it outlives the component.
    explicit ExportRenameWrapperComponent(IUIManager& uiManager, QWidget* parent = nullptr);

    bool IsRenameOn() const { return isRenameOn; }
    void SetIsRenameOn(bool on);
    /// The first output's name under the editor; hosts with a preview of their own leave it off.
    void SetShowPreview(bool show);
    const QString& PreviewFileName() const { return previewFileName; }

    ExportRenameComponent& Editor() const { return *editor; }
    const ExportRenameProfile& GetRenameProfile() const;
    /// For a job.
    ExportRenameFilesOptions GetExportRenameFilesOptions() const;
    std::int64_t CounterCurrentOffset() const;
    void SetCounterCurrentOffset(std::int64_t offset);

    void LoadExportRenameProfile(const std::optional<ExportRenameProfile>& profile, bool updateSuggestedName);
    /// Back to the default pattern, and with `resetRenameCounter` to the first number.
    void ResetExportRenameOptions(bool updateSuggestedName, bool resetRenameCounter);
    /// Also switches renaming off and forgets what the user changed.
    void Reset(bool resetRenameCounter);
    void SetGivenOptions(const ExportRenameWrapperComponentOptions& options);
    /// The first size and scale of several, for the preview's name.
    void SetExtraPreviewOptions(std::optional<Size> resizeSize, std::optional<Size> resizeScale);
    /// Loads the default pattern the first time; a second caller waits for the same load.
    Task<> EnsureInitialDefaultsAreLoaded();
    /// Edits the pattern in the rename dialog, which may also make it the default.
    Task<> PromptChooseDefaultSettings();

Q_SIGNALS:
    void IsRenameOnChanged();
    void PreviewFileNameChanged();

protected:
    void RefreshControls(const CustomFileList& files) override;
    void OnShown() override;

private:
    /// The stored default, or the factory pattern when the settings name none.
    ExportRenameProfile GetDefaultExportRenameProfile() const;
    void LoadDefaultExportRenameProfile(bool updateSuggestedName);
    /// Another visible file, shown again, starts from the default pattern; one the user keeps looking at keeps theirs.
    void LoadDefaultExportRenameProfileIfNeeded(bool force);
    void UpdateExportFileName(const CustomFileList& files);
    void UpdatePreviewFileName();
    /// Loads what the previewed file's name needs and is not there yet, then names it again.
    Task<> LoadMissingProperties(CustomFilePtr file, bool needsDate, bool needsFrameCount, bool resetSuggestedName);
    void HandleOptionsChanged(std::int64_t oldCounterOffset);
    void HandleProfileChanged();
    Task<> LoadInitialDefaults();
    Task<> SetAsDefault(std::optional<ExportRenameProfile> profile);

    IUIManager& uiManager;
    ExportRenameComponent* editor;
    QCheckBox* renameToggle;
    QWidget* renameMain;
    QWidget* renameButtons;
    FlyoutMenu* profilesMenu;
    CustomFlyout* profilesFlyout;
    OutputFileNameLine* previewLine;
    Label* defaultLabel;
    QWidget* loadDefaultRow;
    QWidget* clearDefaultRow;

    bool isRenameOn = false;
    bool showsPreview = false;
    QString previewFileName;
    ExportRenameWrapperComponentOptions givenOptions;
    std::optional<Size> previewResizeSize;
    std::optional<Size> previewResizeScale;
    bool hasUserChangedRenameProfile = false;
    bool hasUserChangedRenameOutputName = false;
    std::optional<ExportRenameProfile> lastLoadedDefault;
    ExportRenameProfile cachedProfile;
    const CustomFile* cachedVisibleFile = nullptr;

    /// What the previewed name was last made from.
    struct NameInputs {
        const CustomFile* FirstFile = nullptr;
        const CustomFile* PreviewedFile = nullptr;
        QString Name;
        QString Extension;
        bool NeedsDate = false;
        bool NeedsFrameCount = false;
        std::int64_t CounterOffset = 0;
        bool operator==(const NameInputs&) const = default;
    };
    std::optional<NameInputs> nameCache;
    ExportRenameFileProperties previewProperties;
    bool previewHasFrames = false;
    std::size_t fileCount = 0;
    std::optional<Task<>> initialDefaults;
    bool isUpdatingName = false;
};

} // namespace Vistaloom
