/*
 * Turns a window's current file, its folder or the selected files into entries and hands them to
 * the application's one store of the quick access list. The three commands meet in Add, which
 * awaits the store's answer and shows a message if the list is full or disabled. The two commands
 * for the current file do nothing when there is none or when it is blanked.
 */
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Workspace/Window/BlockedStoreWarning.h"

namespace Vistaloom {

namespace {

/// A file that came with its folder will be opened with it again.
QuickAccessItemToAdd ItemFor(const CustomFilePtr& file) {
    // The entry of a file that was added by itself names no folder.
    if (file->AddedGroup == CustomFileAddedGroup::Single)
        return {.File = file->File(), .LoadOption = QuickAccessItemLoadOption::SingleFile};
    return {.File = file->File(), .Folder = file->Folder()};
}

} // namespace

WorkspaceQuickAccessListManager::WorkspaceQuickAccessListManager(IUIManagerExtra& ui, const PhotoSession& session)
    : QObject(&ui), ui(ui), session(session) {}

Task<> WorkspaceQuickAccessListManager::AddCurrentFileToQuickAccessList() {
    if (!session.CurrentFile() || ui.IsCurrentFileBlanked())
        return {};
    return Add({ItemFor(session.CurrentFile())});
}

Task<> WorkspaceQuickAccessListManager::AddCurrentFolderToQuickAccessList() {
    if (!session.CurrentFile() || ui.IsCurrentFileBlanked())
        return {};
    return Add({{.ItemType = QuickAccessItemType::Folder, .Folder = session.CurrentFile()->Folder()}});
}

Task<> WorkspaceQuickAccessListManager::AddSelectedFilesToQuickAccessList() {
    std::vector<QuickAccessItemToAdd> items;
    std::ranges::transform(session.SelectedFiles(), std::back_inserter(items), ItemFor);
    // An empty selection never reaches the store, so it cannot bring up a warning either.
    return items.empty() ? Task<>() : Add(std::move(items));
}

Task<> WorkspaceQuickAccessListManager::Add(std::vector<QuickAccessItemToAdd> items) {
    // Taken before the items are moved into the store, since the warning needs the number
    // afterwards.
    const int count = static_cast<int>(items.size());
    // The store adds them, however long its file takes to answer and whether this window is still there when it does.
    switch (co_await AppStoredDataManager::AppManager().AddToQuickAccessList(std::move(items))) {
    case QuickAccessAddition::Added: break;
    case QuickAccessAddition::ListFull: co_await ShowQuickAccessListFullWarning(count); break;
    case QuickAccessAddition::Disabled: co_await ShowQuickAccessListDisabledByLoadErrorWarning(); break;
    }
}

Task<> WorkspaceQuickAccessListManager::ShowQuickAccessListFullWarning(int numToAdd) {
    // The number only chooses between "item" and "items" and is not shown; the figure in the text
    // is the list's limit.
    return ShowMessage(&ui, "List is full",
                       QString("There is not space to add the %1 to the list because it has a limit of %2 entries.")
                           .arg(numToAdd > 1 ? "items" : "item")
                           .arg(QuickAccessItemsManager::AbsoluteMaxQuickAccessListFiles));
}

Task<> WorkspaceQuickAccessListManager::ShowQuickAccessListDisabledByLoadErrorWarning() {
    co_await ShowBlockedStoreWarning(&ui, &AppStoredDataManager::AppManager(),
                                     "The quick access list is disabled due to an error loading the data.",
                                     BlockedData::Other);
}

} // namespace Vistaloom
