/*
 * Quiets the window for an overlay and later brings back what was showing. Take records the state,
 * closes or hides things and collects blocks; Release gives the blocks back and restores from the
 * record. The two belong in pairs, since a second Take would overwrite the record with the already
 * hidden state.
 */
#include "Overlays/OverlayWindowHold.h"

#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

void OverlayWindowHold::Take(CombinedWorkspace& workspace) {
    WorkspaceUIManagerExtra& ui = workspace.UI();
    wasMainMenuOpen = workspace.IsMainMenuOpen();
    blocks.push_back(workspace.BlockDropFiles());
    blocks.push_back(workspace.BlockAutoHideCursor());
    blocks.push_back(workspace.BlockChangePicture());
    // A window already in grid view is left free to stay there.
    if (workspace.CurrentViewMode() != UIMediaViewModeOption::Grid)
        blocks.push_back(workspace.BlockGridViewMode());
    workspace.TogglePanel(PanelType::None, {.ShowOrHide = false, .HideOthers = true, .HideFlyouts = true});
    blocks.push_back(ui.Block(UIFeature::PanelToggle));
    workspace.ToggleMainMenu(false, true);
    blocks.push_back(ui.Block(UIFeature::MainMenuToggle));
    blocks.push_back(ui.Block(UIFeature::WindowShortcuts));
    wereMediaControlsShown = ui.CurrentMediaControlsInfo().AreMediaControlsShown;
    wereCaptionsShown = ui.IsCurrentImageCaptionVisible;
    ui.ToggleMediaControls(false);
    ui.ToggleCaptions(false);
    for (const UIFeature feature : {UIFeature::ShowMediaControls, UIFeature::ShowCaptions, UIFeature::AlwaysOnOverlay})
        blocks.push_back(ui.Block(feature));
}

// The blocks go first, because they cover the very toggles used below. The menu also returns when
// the settings say it is not to be hidden.
void OverlayWindowHold::Release(CombinedWorkspace& workspace, bool forceMenu) {
    blocks.clear();
    if (workspace.Settings().HideMenuOption == HideMenuOption::Never || wasMainMenuOpen)
        workspace.ToggleMainMenu(true, forceMenu);
    if (wereMediaControlsShown)
        workspace.UI().ToggleMediaControls(true);
    if (wereCaptionsShown)
        workspace.UI().ToggleCaptions(true);
}

} // namespace Vistaloom
