/*
 * Answers yes or no from the workspace and the files of a call, without changing either, so that
 * commands and menus can ask at any update.
 */
#include "Commands/Rows/CommandConditions.h"

#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

namespace Vistaloom::CommandConditions {

bool ShowsTools(const CommandCall& call) {
    return call.Workspace.Settings().ShowToolsButton;
}

bool HasOneFile(const CommandCall& call) {
    return call.Files.size() == 1;
}

bool HasAtMostOneSelected(const CommandCall& call) {
    // Asks the session and not `call.Files`, which depends on the command's rule. No selection
    // passes too.
    return call.Workspace.Session().SelectedFiles().size() <= 1;
}

bool ShowsThumbnails(const CommandCall& call) {
    return call.Workspace.CurrentViewMode() != UIMediaViewModeOption::Single;
}

bool IsNavigable(const CommandCall& call) {
    const PhotoSession& session = call.Workspace.Session();
    // Counts what the filter leaves: ten files with one flagged are not navigable while just
    // flagged ones show.
    return session.CurrentFile() && session.FilesFiltered().size() > 1;
}

bool OffersPlay(const CommandCall& call) {
    return !call.Workspace.IsPlayingSlideshow() &&
           (IsNavigable(call) || call.Workspace.Navigation().CanPlaySlideshow());
}

} // namespace Vistaloom::CommandConditions
