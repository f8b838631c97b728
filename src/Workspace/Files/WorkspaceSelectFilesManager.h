#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"
#include "Workspace/Files/SelectFilesOptions.h"

#include <QObject>

#include <map>

namespace Vistaloom {

class IUIManagerExtra;
class SelectFilesDialog;
class WorkspaceCurrentEffectsManager;

enum class SlideshowAutoPlayOnFilesAddedComputedOption { Never, IfExistingReplaced, Always };

/// Where the dialog's choices start from.
struct SelectFilesDefaults {
    /// Absent for the application's.
    std::optional<SelectFilesDialogSettings> Settings;
    /// Each owner has a dialog of its own, which keeps the last choices.
    const void* OwnerKey = nullptr;
};

struct PromptSelectFilesOptions {
    bool AllowIncludeSubfolders = true;
    CustomFilePtr DesiredCurrentFile;
    /// Absent to follow the settings.
    std::optional<SlideshowAutoPlayOnFilesAddedComputedOption> AutoPlay;
    SelectFilesDefaults Defaults;
};

/// What happens around the loading. An absent choice follows the settings.
struct ShowSelectedFilesOptions {
    CustomFilePtr DesiredCurrentFile;
    std::optional<bool> HideMenu;
    std::optional<bool> AutoPlay;
};

/// Opens the files and folders that the user has picked, pasted or dropped, asking whether they replace the list or
/// join it. A new question withdraws the one before. None of the tasks needs to be awaited. Interface thread.
class WorkspaceSelectFilesManager : public QObject {
    Q_OBJECT

public:
    WorkspaceSelectFilesManager(IUIManagerExtra& ui, PhotoSession& session, WorkspaceCurrentEffectsManager& effects);
    ~WorkspaceSelectFilesManager() override;

    /// Asks what there is to ask, and then opens them.
    Task<> PromptSelectFilesAndFolders(std::vector<StorageItemPtr> items, PromptSelectFilesOptions options = {});
    Task<> SelectFilesAndFolders(std::vector<StorageItemPtr> items, SelectFilesOptions options = {},
                                 ShowSelectedFilesOptions show = {});

    // Nothing when the user cancels.
    Task<std::optional<SelectFilesOptions>>
    PromptGetSelectFilesAndFoldersOptionsForItems(std::vector<StorageItemPtr> items, bool allowIncludeSubfolders = true,
                                                  SelectFilesDefaults defaults = {});
    Task<std::optional<SelectFilesOptions>> PromptGetSelectFilesAndFoldersOptions(FileSelectionType selectionType,
                                                                                  bool showIncludeSubfolders,
                                                                                  SelectFilesDefaults defaults = {});

Q_SIGNALS:
    void BeforeSelectedFilesAdded(bool playOnMediaLoaded);
    void AfterSelectedFilesAdded();

private:
    Task<std::optional<SelectFilesOptions>> Prompt(FileSelectionType selectionType, Task<bool> hasSubfolders,
                                                   SelectFilesDefaults defaults);
    bool SkipsDialog(const SelectFilesDefaults& defaults) const;
    SelectFilesDialogSettings SettingsOf(const SelectFilesDefaults& defaults) const;
    /// Whether the effects that the open files hold may go with them: asked where any of them has some.
    Task<bool> MayDropEffects();

    IUIManagerExtra& ui;
    PhotoSession& session;
    WorkspaceCurrentEffectsManager& effects;
    std::map<const void*, std::unique_ptr<SelectFilesDialog>> dialogs;
    int promptCount = 0;
};

} // namespace Vistaloom
