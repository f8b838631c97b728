/*
 * Builds the command rows that act on files as a whole: removing, duplicating, opening elsewhere,
 * setting as desktop picture and adding to the quick access list. Most rows take their targets
 * from the call's file list, which the row's file rule fills, and pass them to a workspace
 * manager. The rows for new windows instead pack the files into launch options and hand these to
 * AppWindowingHelper. Rows that can handle just one file carry a condition for it, because their
 * actions read only the front of the list.
 */
#include "Commands/Rows/CommandConditions.h"
#include "Commands/Rows/CommandRows.h"
#include "Launch/AppWindowingHelper.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Files/WorkspaceShellUserProfileManager.h"
#include "Workspace/Window/WorkspaceSessionManager.h"

namespace Vistaloom {

namespace {

using namespace CommandConditions;
using Call = const CommandCall&;

// The current file goes first even if it is not among the call's files. The front of the list is
// read only when there is no current file, so in that case the list must not be empty.
void OpenFileManager(Call call) {
    const CustomFilePtr& current = call.Workspace.Session().CurrentFile();
    call.Workspace.Files().OpenFilesInFileExplorer(current ? current : call.Files.front(), call.Files);
}

// The options start with no neighbors to load, which is what the row without neighbors needs as it
// stands; OpenWithNeighbors overwrites that choice.
AppUnifiedLaunchOptions LaunchOptionsFor(const CustomFileList& files) {
    AppUnifiedLaunchOptions options{.Neighbors = UnifiedNeighboringFilesLoadOption::DoNotLoad};
    // The inputs keep the order of `files`, and an empty list gives options without inputs.
    for (const CustomFilePtr& file : files)
        options.Inputs.emplace_back(StorageItemPtr(file->File()));
    return options;
}

// Reads the front of the list without a check and so relies on its row's HasOneFile condition.
// With more files, all would become inputs, but the neighbors would come from the first one alone.
void OpenWithNeighbors(Call call) {
    const PhotoSession& session = call.Workspace.Session();
    const CustomFilePtr& file = call.Files.front();
    AppUnifiedLaunchOptions options = LaunchOptionsFor(call.Files);
    // A file that belongs to the query the session started from brings that query along, so the
    // new window can load the same neighbors. Any other file falls back to its own folder.
    if (session.IsInOriginalNeighboringFilesQuery(file->File()->Path())) {
        // The kind of neighbors and the field that goes with it are set together: a query for
        // FromQuery, a folder for FromFolder. Change one and the other must follow.
        options.Neighbors = UnifiedNeighboringFilesLoadOption::FromQuery;
        options.NeighboringFilesQuery = session.OriginalNeighboringFilesQuery();
    } else {
        options.Neighbors = UnifiedNeighboringFilesLoadOption::FromFolder;
        options.NeighboringFilesFolder = file->Folder();
    }
    AppWindowingHelper::OpenNewWindow(options);
}

/// Not until the desktop has answered, at which a menu looks again.
bool CanSetDesktopPicture(Call call) {
    // The answer arrives as a task, asked for on each check, and counts as no until it has
    // completed.
    const Task<bool> isSupported = call.Workspace.ShellUserProfile().IsSupported();
    // The order matters: HasOneFile guards front(), and IsCompleted() guards Result(), so the
    // result of an unfinished task is not asked for.
    return HasOneFile(call) && !call.Files.front()->IsVideo() && ShowsTools(call) && isSupported.IsCompleted() &&
           isSupported.Result();
}

// Depends on the features alone and not on a call, which is why the rows use it as `Needs` and
// keep the state of the moment in `When`.
bool HasQuickAccessList(const FeatureRegistry& features) {
    return features.Has(PanelType::QuickAccessListPanel);
}

} // namespace

std::vector<Command> ToolCommands() {
    using enum MenuCommand;
    // One rule shared by the rows that act on given files, so that they agree on their targets.
    constexpr CommandFilesRule targets = CommandFiles::SeveralOrCurrentOrSelected;
    // Removing and clearing go through the managers' confirming methods, not straight to the
    // session. The two quick access rows pass no files on: the manager finds them itself, so the
    // folder row tests the current file directly, and the file row takes the selection as its rule
    // to match what will be added.
    return {
        {.Id = Remove,
         .Icon = "dash-circle"_icon,
         .Label = "Remove",
         .PluralLabel = "Remove files",
         .Description = "Remove from this window's list, but not from the disk",
         .Files = targets,
         .Run = [](Call call) { call.Workspace.Files().ConfirmRemoveFiles(call.Files); }},
        {.Id = ClearSession,
         .Icon = "x-circle"_icon,
         .Label = "Clear list",
         .Description = "Empty this window's list; the files stay on the disk",
         .When = [](Call call) { return call.Workspace.Session().CanClearExtendedSession(); },
         .Run = [](Call call) { call.Workspace.SessionManager().ConfirmClearSession(); }},
        {.Id = Duplicate,
         .Icon = "back"_icon,
         .Label = "Duplicate",
         .Description = "Make a copy beside the file, and show it",
         .Files = targets,
         .When = [](Call call) { return HasOneFile(call) && ShowsTools(call); },
         .Run = [](Call call) { call.Workspace.Files().DuplicateAndShowFile(call.Files.front()); }},
        {.Id = OpenWith,
         .Icon = "box-arrow-up-right"_icon,
         .Label = "Open with",
         .Description = "Open the file in another program",
         .Files = targets,
         .When = HasOneFile,
         .Run = [](Call call) { call.Workspace.Files().OpenFileWith(call.Files.front()); }},
        {.Id = ShowInFolder,
         .Icon = "folder2"_icon,
         .Label = "Show in folder",
         .Description = "Show in the file manager",
         .Files = targets,
         .Run = OpenFileManager},
        {.Id = NewWindow,
         .Icon = "window-plus"_icon,
         .Label = "New window",
         .Description = "Open an empty window",
         .Run = [](Call) { AppWindowingHelper::OpenNewWindow(); }},
        {.Id = NewWindowWithoutNeighbors,
         .Icon = "file-earmark-plus"_icon,
         .Label = "+ File",
         .PluralLabel = "+ Files",
         .Description = "Open in a new window, without the rest of the folder",
         .Files = targets,
         .Run = [](Call call) { AppWindowingHelper::OpenNewWindow(LaunchOptionsFor(call.Files)); }},
        {.Id = NewWindowWithNeighbors,
         .Icon = "folder-plus"_icon,
         .Label = "+ Folder",
         .Description = "Open in a new window, with the rest of the folder",
         .Files = targets,
         .When = HasOneFile,
         .Run = OpenWithNeighbors},
        {.Id = SetAsWallpaper,
         .Icon = "display"_icon,
         .Label = "Wallpaper",
         .Description = "Make this picture the desktop's background",
         .Files = targets,
         .When = CanSetDesktopPicture,
         .Run = [](Call call) { call.Workspace.ShellUserProfile().SetAsWallpaper(call.Files.front()); }},
        {.Id = SetAsLockScreen,
         .Icon = "lock"_icon,
         .Label = "Lock screen",
         .Description = "Show this picture while the screen is locked",
         .Files = targets,
         .When = CanSetDesktopPicture,
         .Run = [](Call call) { call.Workspace.ShellUserProfile().SetAsLockScreen(call.Files.front()); }},
        {.Id = AddCurrentFolderToQuickAccessList,
         .Icon = "folder-plus"_icon,
         .Label = "Add folder",
         .Description = "Add the current file's folder to the quick access list",
         .Needs = HasQuickAccessList,
         .When = [](Call call) { return call.Workspace.Session().CurrentFile() != nullptr; },
         .Run = [](Call call) { call.Workspace.QuickAccess().AddCurrentFolderToQuickAccessList(); }},
        {.Id = AddSelectedFilesToQuickAccessList,
         .Icon = "bookmark-plus"_icon,
         .Label = "Add file",
         .PluralLabel = "Add files",
         .Description = "Add the selection to the quick access list",
         .Files = CommandFiles::Selection,
         .Needs = HasQuickAccessList,
         .Run = [](Call call) { call.Workspace.QuickAccess().AddSelectedFilesToQuickAccessList(); }},
    };
}

} // namespace Vistaloom
