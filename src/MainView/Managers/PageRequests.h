// Requests that several parts of the page make of the others.
#pragma once

#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

inline void HideAllFlyouts(const CombinedWorkspace& workspace) {
    workspace.UI().ShowFlyout(MainFlyoutType::None, {.HidePanels = false});
}

/// Closes the panels that are not pinned.
inline void ClickOutsidePanels(const CombinedWorkspace& workspace) {
    workspace.UI().TogglePanel(PanelType::None,
                               {.HideFlyouts = false, .DoNotHidePinnedPanels = true, .TreatAsClickOutside = true});
}

} // namespace Vistaloom
