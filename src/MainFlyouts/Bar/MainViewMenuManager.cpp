/*
 * Turns a request to show, hide or toggle the menu bar into a change of the bar, the window's
 * state and the shell's state. Requests that change nothing, are blocked or go against the
 * settings end before any of the three is touched.
 */
#include "MainFlyouts/Bar/MainViewMenuManager.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainFlyouts/Bar/MainViewMenu.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

MainViewMenuManager::MainViewMenuManager(CombinedWorkspace& workspace, MainViewMenu& menu)
    : workspace(workspace), menu(menu) {
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::MainMenuToggled, this, &MainViewMenuManager::ToggleMainMenu);
}

void MainViewMenuManager::ToggleMainMenu(std::optional<bool> showOrHide, bool force) {
    WorkspaceUIManagerExtra& ui = workspace.UI();
    // Without a value the request toggles: an open menu is asked to hide, a closed one to show.
    const bool show = showOrHide.value_or(!ui.IsMainMenuOpen());
    if (show == ui.IsMainMenuOpen() || ui.IsBlocked(UIFeature::MainMenuToggle))
        return;
    if (!show && !force && workspace.Settings().HideMenuOption == HideMenuOption::Never)
        return;

    // Those who lay themselves out around the bar hear of it before the others.
    const CustomDeferral announcement = ui.DeferIsMainMenuOpenChanged();
    // All three get the same value, as the comparison above relies on the window's state matching
    // the bar.
    menu.SetOpen(show);
    ui.SetIsMainMenuOpen(show);
    workspace.Shell().SetIsMainMenuOpen(show);
}

} // namespace Vistaloom
