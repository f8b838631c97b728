// What an overlay over the image holds back of its window while it shows: dropped files, the cursor's hiding, picture
// changes, grid view, panels, the main menu, the window's shortcuts, media controls, captions and always-on overlays;
// and what it shows again as it hides: the menu, media controls and captions that were shown. Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"

#include <vector>

namespace Vistaloom {

class CombinedWorkspace;

class OverlayWindowHold {
public:
    /// Also closes the panels, flyouts and the menu, and hides the media controls and captions.
    void Take(CombinedWorkspace& workspace);
    /// One more to give back with the rest.
    void Add(CustomDeferral block) { blocks.push_back(std::move(block)); }
    /// `forceMenu` as the window's ToggleMainMenu takes it.
    void Release(CombinedWorkspace& workspace, bool forceMenu);
    /// Gives the blocks back and shows nothing again, as an overlay that goes with its window does.
    void Drop() { blocks.clear(); }

private:
    std::vector<CustomDeferral> blocks;
    bool wasMainMenuOpen = false, wereMediaControlsShown = false, wereCaptionsShown = false;
};

} // namespace Vistaloom
