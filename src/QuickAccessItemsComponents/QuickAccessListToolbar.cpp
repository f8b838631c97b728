/*
 * Builds a row of controls that change the app's stored quick access list, its recent files and
 * the related settings. The add commands are coroutines that check for space, let the user pick,
 * and then hand the item to Add. Commands do not update the controls themselves: the stores and
 * the settings signal their changes, and UpdateControls reads the state afresh. Add and
 * ConfirmClear show a warning when a change fails while saving is blocked.
 */
#include "QuickAccessItemsComponents/QuickAccessListToolbar.h"

#include "CoreComponents/Contracts/PanelOptions.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Toggles.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {
namespace {

// The lists belong to the app and not to the workspace, so changes made elsewhere reach this
// toolbar too, through their signals.
AppStoredDataManager& Store() {
    return AppStoredDataManager::AppManager();
}

} // namespace

QuickAccessListToolbar::QuickAccessListToolbar(CombinedWorkspace& workspace)
    : workspace(workspace),
      includeRecentFilesButton(new CheckBox("Include recent files")),
      clearListButton(new IconButton("trash3"_icon, "Clear the list")) {
    auto* addButton = new IconButton("plus-lg"_icon, "Add to the list");
    auto* settingsButton = new IconButton("gear"_icon, "Quick access settings");
    QHBoxLayout* row = Row({includeRecentFilesButton, Stretch{}, clearListButton, settingsButton, addButton});
    row->setSpacing(0);
    // The controls were created without a parent, and setting the layout makes this widget their
    // owner.
    setLayout(row);

    // The capture runs MakeAddMenu once, while connecting. Every click shows that same flyout,
    // which adjusts its rows as it opens.
    connect(addButton, &IconButton::clicked, this, [addButton, menu = MakeAddMenu()] { menu->ShowAt(*addButton); });
    // `clicked` is not emitted by setChecked, so UpdateControls can set the box without saving the
    // settings again.
    connect(includeRecentFilesButton, &CheckBox::clicked, this, &QuickAccessListToolbar::SetIncludesRecentFiles);
    connect(clearListButton, &IconButton::clicked, this, [this] { ConfirmClear(); });
    connect(settingsButton, &IconButton::clicked, this, [&workspace] {
        workspace.TogglePanel(
            PanelType::SettingsPanel,
            {.ShowOrHide = true, .PanelOptions = SettingsPanelOpenOptions{SettingsPanelSection::QuickAccessList}});
    });

    const auto update = &QuickAccessListToolbar::UpdateControls;
    connect(&Store().QuickAccessItems(), &QuickAccessItemsManager::ItemsChanged, this, update);
    connect(&Store().RecentFiles(), &QuickAccessItemsManager::ItemsChanged, this, update);
    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this, update);
    // The signals only tell of later changes, so the first state is read here.
    UpdateControls();
}

void QuickAccessListToolbar::UpdateControls() {
    includeRecentFilesButton->setChecked(workspace.Session().SavedAppSettings().EnableRecentFiles);
    // Counts both lists because ConfirmClear empties both: the button stays while either has an
    // entry.
    clearListButton->setVisible(Store().QuickAccessItems().EntryCount() + Store().RecentFiles().EntryCount() > 0);
}

CustomFlyout* QuickAccessListToolbar::MakeAddMenu() {
    auto* menu = new FlyoutMenu;
    MenuRow* currentFile = menu->AddCommand("image"_icon, "Current file",
                                            [this] { workspace.QuickAccess().AddCurrentFileToQuickAccessList(); });
    MenuRow* currentFolder = menu->AddCommand("folder2-open"_icon, "Current folder",
                                              [this] { workspace.QuickAccess().AddCurrentFolderToQuickAccessList(); });
    MenuRow* selected = menu->AddCommand("images"_icon, "Selected files",
                                         [this] { workspace.QuickAccess().AddSelectedFilesToQuickAccessList(); });
    menu->AddSeparator();
    menu->AddCommand("file-earmark-plus"_icon, "File…", [this] { AddPickedFile(); });
    menu->AddCommand("folder-plus"_icon, "Folder…", [this] { AddPickedFolder(QuickAccessItemType::Folder); });
    menu->AddCommand("list-nested"_icon, "Contents of a folder…",
                     [this] { AddPickedFolder(QuickAccessItemType::FolderContents); });

    CustomFlyout* flyout = menu->MakeFlyout(this);
    // Selection and current file change while the menu exists, so its rows are set at each
    // opening. With a selection, only "Selected files" is shown of the first three. Without one,
    // the other two are shown instead, disabled when there is no current file or it is blanked.
    connect(flyout, &CustomFlyout::Opening, this, [=, this] {
        const bool hasSelection = !workspace.Session().SelectedFiles().empty();
        selected->setVisible(hasSelection);
        for (MenuRow* row : {currentFile, currentFolder}) {
            row->setVisible(!hasSelection);
            row->setEnabled(workspace.Session().CurrentFile() && !workspace.IsCurrentFileBlanked());
        }
    });
    return flyout;
}

Task<bool> QuickAccessListToolbar::EnsureSpace() {
    if (co_await Store().IsSpaceInQuickAccessListForItems(1))
        co_return true;
    workspace.QuickAccess().ShowQuickAccessListFullWarning(1);
    co_return false;
}

Task<> QuickAccessListToolbar::AddPickedFile() {
    // Asked before the picker opens, so that a full list is reported before the user has chosen
    // anything.
    if (!co_await EnsureSpace())
        co_return;
    const StorageFilePtr file = co_await workspace.PickSingleFile(PickFileTypeGroup::AllowedMediaTypes);
    if (!file)
        co_return;
    // The answer only decides what the entry carries, as the file is added either way: with its
    // parent folder, or marked to load as a single file.
    if (co_await Confirm(&workspace, "Include neighboring files on load",
                         "Do you want to load all the files in the same folder when you click on this item?"))
        Add({.File = file, .Folder = file->Parent()});
    else
        Add({.File = file, .LoadOption = QuickAccessItemLoadOption::SingleFile});
}

Task<> QuickAccessListToolbar::AddPickedFolder(QuickAccessItemType type) {
    if (!co_await EnsureSpace())
        co_return;
    // A null folder ends the command without a message and leaves the list as it was.
    if (const StorageFolderPtr folder = co_await workspace.PickSingleFolder(PickFolderType::Media))
        Add({.ItemType = type, .Folder = folder});
}

// The load error warning needs both a refused item and blocked saving. A refusal for another
// reason shows nothing here.
void QuickAccessListToolbar::Add(const QuickAccessItemToAdd& item) {
    if (!Store().QuickAccessItems().AddItem(item) && Store().IsSavingBlocked())
        workspace.QuickAccess().ShowQuickAccessListDisabledByLoadErrorWarning();
}

void QuickAccessListToolbar::SetIncludesRecentFiles(bool value) {
    // The change is made on a copy of all the settings, which is then saved as a whole.
    AppSettings settings = workspace.SettingsManager().CloneSettings();
    settings.EnableRecentFiles = value;
    workspace.SettingsManager().SaveSettings(std::move(settings));
}

Task<> QuickAccessListToolbar::ConfirmClear() {
    QString message = "Are you sure you want to clear the whole list?";
    // The hint about the check box is only added when there are recent files that the clearing
    // would take along.
    if (Store().RecentFiles().EntryCount() > 0)
        message += " (Note that if you just want to clear recent files you can toggle 'Include recent files' instead).";
    if (!co_await ConfirmLoss(&workspace, "Confirm clear list", message))
        co_return;
    // Waited for before either list is cleared, so that clearing does not run ahead of loading.
    co_await Store().EnsureLoaded();
    // Both results are taken before they are tested. Joining the calls with && would leave the
    // recent files in place when the first one fails.
    const bool isPinnedCleared = Store().QuickAccessItems().ClearItems();
    const bool isRecentCleared = Store().RecentFiles().ClearItems();
    if (!(isPinnedCleared && isRecentCleared) && Store().IsSavingBlocked())
        workspace.QuickAccess().ShowQuickAccessListDisabledByLoadErrorWarning();
}

} // namespace Vistaloom
