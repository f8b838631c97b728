/*
 * Builds the command rows that move through the file list, run the slideshow and seek within the
 * media on show. A row holds no workspace of its own: its functions get a CommandCall when they
 * run, and reach the navigation or playback manager through it. Move and Seek make the rows that
 * differ only in a method or a position, while the slideshow rows are written out because each has
 * its own condition.
 */
#include "Commands/Rows/CommandRows.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceCursorManager.h"

namespace Vistaloom {

namespace {

using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;
using Navigation = WorkspaceMediaNavigationManager;

/// A move that is not possible does nothing, so only its buttons need a condition. A step of the list takes the
/// viewer's keys.
Command Move(Action action, Icon icon, const char* label, void (Navigation::*move)(), bool (Navigation::*can)() const) {
    // The member pointers are captured by value and applied to the navigation manager of the
    // call's workspace, so the same row works for whichever window it is called from.
    return {.Id = action,
            .Icon = icon,
            .Label = label,
            .Keys = CommandKeys::Viewer,
            .MenuWhen = [can](Call call) { return (call.Workspace.Navigation().*can)(); },
            .Run = [move](Call call) { (call.Workspace.Navigation().*move)(); }};
}

// `pause` is handed on untouched, and an empty value is not the same as false: the frame steps
// pass false, the skips pass no value.
Command Seek(Action action, Icon icon, const char* label, MediaKnownSeekPosition position, std::optional<bool> pause) {
    return {.Id = action, .Icon = icon, .Label = label, .Run = [position, pause](Call call) {
                call.Workspace.Playback().MediaGoToKnownSeekPosition(position, pause);
            }};
}

// The running state picks the branch, so the same command both starts and pauses.
void ToggleSlideshow(Call call) {
    Navigation& navigation = call.Workspace.Navigation();
    if (navigation.IsPlayingSlideshow()) {
        navigation.PauseSlideshow();
        // The bar that its start hid comes back, as at the end of the list.
        if (call.Workspace.Settings().SlideshowEndOption == SlideshowEndOption::ShowMainMenu)
            call.Workspace.ToggleMainMenu(true);
        return;
    }
    // A start can fail to take hold, so the state is read again. Without that check the menu and
    // the cursor would be hidden with no slideshow running.
    navigation.PlaySlideshow();
    if (!navigation.IsPlayingSlideshow())
        return;
    call.Workspace.ToggleMainMenu(false);
    call.Workspace.Cursor().HideUntilPointerMoves();
}

// Playing counts on its own, so a running slideshow can be paused even when a new one could not
// start.
bool CanToggleSlideshow(Call call) {
    return call.Workspace.IsPlayingSlideshow() || call.Workspace.Navigation().CanPlaySlideshow();
}

} // namespace

std::vector<Command> NavigationCommands() {
    using Position = MediaKnownSeekPosition;
    // The separate play and pause rows call the manager directly, without the menu and cursor
    // steps of ToggleSlideshow. The braces copy their elements into the vector, so whatever a row
    // captures must be copyable.
    return {
        Move(Action::NextFile, "chevron-right"_icon, "Next", &Navigation::ShowNextPicture,
             &Navigation::CanShowNextPicture),
        Move(Action::PreviousFile, "chevron-left"_icon, "Previous", &Navigation::ShowPreviousPicture,
             &Navigation::CanShowPreviousPicture),
        Move(Action::LastFile, "skip-end"_icon, "Last", &Navigation::ShowLastPicture, &Navigation::CanShowLastPicture),
        Move(Action::FirstFile, "skip-start"_icon, "First", &Navigation::ShowFirstPicture,
             &Navigation::CanShowFirstPicture),
        {.Id = Action::PauseSlideshow,
         .Icon = "pause"_icon,
         .Label = "Pause slideshow",
         .When = [](Call call) { return call.Workspace.IsPlayingSlideshow(); },
         .Run = [](Call call) { call.Workspace.Navigation().PauseSlideshow(); }},
        {.Id = MenuCommand::PlaySlideshow,
         .Icon = "play"_icon,
         .Label = "Play slideshow",
         .When = [](Call call) { return call.Workspace.Navigation().CanPlaySlideshow(); },
         .Run = [](Call call) { call.Workspace.Navigation().PlaySlideshow(); }},
        {.Id = Action::ToggleSlideshow,
         .Icon = "play"_icon,
         .Label = "Slideshow",
         .When = CanToggleSlideshow,
         .Run = ToggleSlideshow},
        {.Id = Action::TogglePlayMedia,
         .Icon = "play-circle"_icon,
         .Label = "Play or pause",
         .Run = [](Call call) { call.Workspace.Playback().TogglePlayMedia(); }},
        Seek(Action::NextFrame, "chevron-bar-right"_icon, "Next frame", Position::NextFrame, false),
        Seek(Action::PreviousFrame, "chevron-bar-left"_icon, "Previous frame", Position::PreviousFrame, false),
        Seek(Action::SkipForward, "skip-forward"_icon, "Skip forward", Position::SkipForward, {}),
        Seek(Action::SkipBackward, "skip-backward"_icon, "Skip backward", Position::SkipBackward, {}),
    };
}

} // namespace Vistaloom
