// For the gestures, each of which comes to a step in one direction or to none.
#pragma once

#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

namespace Vistaloom {

/// None when there is no picture that way.
inline FileChangeDirection PossibleStep(const CombinedWorkspace& workspace, bool isNext) {
    if (isNext)
        return workspace.Navigation().CanShowNextPicture() ? FileChangeDirection::Next : FileChangeDirection::None;
    return workspace.Navigation().CanShowPreviousPicture() ? FileChangeDirection::Previous : FileChangeDirection::None;
}

inline void StepPicture(const CombinedWorkspace& workspace, FileChangeDirection direction) {
    if (direction == FileChangeDirection::Next)
        workspace.Navigation().ShowNextPicture();
    else if (direction == FileChangeDirection::Previous)
        workspace.Navigation().ShowPreviousPicture();
}

} // namespace Vistaloom
