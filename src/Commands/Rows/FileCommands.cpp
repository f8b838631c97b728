/*
 * Holds the table rows for commands on files, and the code behind the longer ones. A row names the
 * rule that picks its files, and its functions then work on the resulting `call.Files` or hand
 * over to a manager of the workspace. Turning is done here, because it has to keep two places in
 * step: what is remembered for each file, and the layout of the one on the screen.
 */
#include "Commands/Rows/FileCommands.h"

#include "Commands/Rows/CommandConditions.h"
#include "Commands/Rows/CommandRows.h"
#include "CoreComponents/Contracts/PanelOptions.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceClipboardManager.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

namespace {

using namespace CommandConditions;
using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;

// True for an empty list as well, as `all_of` is.
bool AreAllFlagged(Call call) {
    return std::ranges::all_of(call.Files, &CustomFile::IsFlagged);
}

void Copy(Call call) {
    // One file takes a call of its own, while several go as a list. `front()` needs at least one
    // file, so the rule that fills `call.Files` must not let an empty list through to here. The
    // false is what tells this from cutting, which passes true.
    if (call.Files.size() > 1)
        call.Workspace.Clipboard().CopyFilesToClipboard(call.Files, false);
    else
        call.Workspace.Clipboard().CopyFileToClipboard(call.Files.front());
}

void Rename(Call call) {
    // `ShowOrHide` is fixed, so a second run repeats the request to show the panel and does not
    // reverse it.
    call.Workspace.TogglePanel(
        PanelType::MediaInfoPanel,
        {.ShowOrHide = true, .PanelOptions = MediaInfoPanelOpenOptions{.SelectRenameFile = true}});
}

void ToggleFlag(Call call) {
    // Shares its test with `IsOn`, so the state shown and the effect agree. One flagged and one
    // unflagged file count as off: the first run flags both, the next unflags both.
    if (AreAllFlagged(call))
        call.Workspace.Session().UnflagFiles(call.Files);
    else
        call.Workspace.Session().FlagFiles(call.Files);
}

void RotateClockwise(Call call) {
    FlipRotateFilesTemporary(call.Workspace, call.Files, CustomFlip::None, 90);
}

} // namespace

void FlipRotateFilesTemporary(CombinedWorkspace& workspace, const CustomFileList& files, CustomFlip flip,
                              double degrees) {
    WorkspaceMediaLayoutManager& layout = workspace.Layout();
    for (const CustomFilePtr& file : files) {
        // The list may hold null pointers, which are skipped so that the remaining files still
        // turn.
        if (!file)
            continue;
        // Not the current file: while that is loading, the layout is still that of the one before.
        const bool isShown = file == workspace.Media().CurrentlyVisibleFile();
        // A reference into the file's saved properties, so the assignment below is what stores the
        // new view.
        auto& saved = file->SavedProperties().FlipRotation;
        // The shown file starts from the layout, which is what the user sees turning. Another file
        // starts from its saved view, or from no flip and no turn if it has none.
        const CustomFlipRotation before =
            isShown ? layout.State().FlipRotation() : saved.value_or(CustomFlipRotation{});
        // Turned even by nothing: a mirror of no turn leaves 360, which this brings back to 0.
        const CustomFlipRotation turned = before.GetFlipped(flip).GetRotated(degrees);
        // Four clockwise turns give 90, 180, 270 and 0, and the last one empties the value again,
        // so that a file turned full circle looks like one never touched.
        saved = turned.IsIdentity() ? std::nullopt : std::optional(turned);
        if (isShown) {
            // One edit object takes both changes and lives to the end of the block.
            const auto edit = layout.Edit();
            edit->SetRotation(turned, true);
            // Has to follow the rotation, as a quarter turn swaps width and height. A picture of
            // 4000 by 3000 fits a window of 1200 by 900 at 0.3, but on its side at 0.225.
            edit->SetZoomFromCurrentZoomOption();
        }
    }
}

// The rows use designated initializers, which C++ accepts only in the order in which `Command`
// declares its members; a member left out keeps its default. `KeyWhen` and `MenuWhen` are separate
// conditions, so a setting can bear on one way of running a command and not the other:
// `ShowsTools` is the menu condition of Cut, but the key condition of Rename and of the rotation,
// and `EnableDeleteKey` concerns the key of Delete.
std::vector<Command> FileCommands() {
    // Cut passes a list even for one file, unlike `Copy`. Paste and the quick access row do not
    // pass `call.Files` on; what they act on is settled by the manager they call.
    return {
        {.Id = Action::Copy,
         .Icon = "files"_icon,
         .Label = "Copy",
         .PluralLabel = "Copy files",
         .Description = "Copy to the clipboard",
         .Files = CommandFiles::SeveralOrGridSelectionOrCurrent,
         .Keys = CommandKeys::Viewer,
         .Run = Copy},
        {.Id = Action::Cut,
         .Icon = "scissors"_icon,
         .Label = "Cut",
         .PluralLabel = "Cut files",
         .Description = "Cut to the clipboard, to be moved by pasting",
         .Files = CommandFiles::SelectionOrCurrent,
         .Keys = CommandKeys::Viewer,
         .MenuWhen = ShowsTools,
         .Run = [](Call call) { call.Workspace.Clipboard().CopyFilesToClipboard(call.Files, true); }},
        {.Id = Action::Paste,
         .Icon = "clipboard"_icon,
         .Label = "Paste",
         .Description = "Open the files or the picture in the clipboard",
         .KeyWhen = HasAtMostOneSelected,
         .Keys = CommandKeys::Viewer,
         .MenuWhen = [](Call call) { return call.Workspace.Clipboard().CanPaste(); },
         .Run = [](Call call) { call.Workspace.Clipboard().PasteFromClipboard(); }},
        {.Id = Action::RenameCurrentFile,
         .Icon = "input-cursor-text"_icon,
         .Label = "Rename",
         .Files = CommandFiles::Current,
         .When = [](Call call) { return call.Features.Has(PanelType::MediaInfoPanel); },
         .KeyWhen = ShowsTools,
         .Keys = CommandKeys::Viewer,
         .Run = Rename},
        {.Id = Action::Delete,
         .Icon = "trash3"_icon,
         .Label = "Delete",
         .PluralLabel = "Delete files",
         .Description = "Move to the trash",
         .Files = CommandFiles::ShownSelectionOrCurrent,
         .KeyWhen = [](Call call) { return call.Workspace.Settings().EnableDeleteKey; },
         .Keys = CommandKeys::Viewer,
         .Run = [](Call call) { call.Workspace.Files().ConfirmDeleteFiles(call.Files); }},
        {.Id = Action::ReloadSelectedFiles,
         .Icon = "arrow-repeat"_icon,
         .Label = "Reload file",
         .PluralLabel = "Reload files",
         .Files = CommandFiles::SeveralOrCurrent,
         .Keys = CommandKeys::Viewer,
         .Run = [](Call call) { call.Workspace.Media().ForceReloadFiles(call.Files); }},
        {.Id = Action::AddCurrentFileToQuickAccessList,
         .Icon = "bookmark-plus"_icon,
         .Label = "Add to quick access",
         .Files = CommandFiles::Current,
         .Needs = [](const FeatureRegistry& features) { return features.Has(PanelType::QuickAccessListPanel); },
         .Keys = CommandKeys::Viewer,
         .Run = [](Call call) { call.Workspace.QuickAccess().AddCurrentFileToQuickAccessList(); }},
        {.Id = Action::ToggleFlag,
         .Icon = "flag"_icon,
         .Label = "Flag",
         .PluralLabel = "Flag files",
         .Description = "Mark files in this window, to filter or select by",
         .Files = CommandFiles::CurrentAloneOrSelection,
         .Keys = CommandKeys::Viewer,
         .IsOn = AreAllFlagged,
         .Run = ToggleFlag},
        {.Id = Action::RotateClockwise,
         .Icon = "arrow-clockwise"_icon,
         .Label = "Rotate 90°",
         .Files = CommandFiles::SelectionOrCurrent,
         .KeyWhen = ShowsTools,
         .Keys = CommandKeys::Viewer,
         .Run = RotateClockwise},
    };
}

} // namespace Vistaloom
