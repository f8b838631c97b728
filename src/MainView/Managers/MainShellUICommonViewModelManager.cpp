/*
 * Turns a page size and the current settings into the shell's width flags, bar metrics and split
 * threshold. A new size and a settings change both go through SetMainContainerSize, which works
 * everything out afresh. The manager keeps no size of its own: a settings change reads back the
 * one last stored in the shell.
 */
#include "MainView/Managers/MainShellUICommonViewModelManager.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {

namespace {

constexpr double WideButtonWidth = MainShellUICommonViewModel::MainMenuWideButtonWidth;
constexpr double WatchingButtonWidth = 26;

int CountWideButtons(const IWindowSettings& settings) {
    const DeleteButtonOption option = settings.Settings().DeleteButtonOption;
    const bool hasDelete =
        option == DeleteButtonOption::ShowInMainMenu || option == DeleteButtonOption::ShowInToolsMenuAndMainMenu;
    return int{hasDelete} + int{settings.SavedAppSettings().QuickAccessListSettings.ShowButtonInMainMenu};
}

} // namespace

MainShellUICommonViewModelManager::MainShellUICommonViewModelManager(CombinedWorkspace& workspace)
    : workspace(workspace) {
    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this,
            [this, &workspace] { SetMainContainerSize(workspace.Shell().MainContainerSize()); });
}

void MainShellUICommonViewModelManager::SetMainContainerSize(Size size) {
    // A width of zero is below no threshold, so a page without a size gets the normal metrics, not
    // the very narrow ones.
    const auto isBelow = [&](double threshold) { return size.Width > 0 && size.Width < threshold; };
    const int wideButtons = CountWideButtons(workspace.SettingsManager());
    // One wide button or two raise the limit by the same single button width.
    const bool isSmall = isBelow(VeryNarrowWindowThreshold + (wideButtons > 0 ? WideButtonWidth : 0));

    MainShellUICommonViewModel& shell = workspace.Shell();
    // Has to live until the function returns, so that its deferral spans all six setters.
    const auto oneChange = shell.DeferOnMainMenuOrContainerLayoutChanged();
    shell.SetIsVeryNarrowWindow(isBelow(VeryNarrowWindowThreshold));
    shell.SetIsNarrowWindow(isBelow(NarrowWindowThreshold));
    shell.SetMainMenuHeight(isSmall ? 38 : 43);
    shell.SetMainMenuButtonWidth(isSmall ? 34 : 46);
    // Here each wide button counts: with two of them and folder watching on, it is 794 + 2 *
    // WideButtonWidth + 26.
    shell.SetMainContainerWidthSplitMenuThreshold(NarrowWindowThreshold + wideButtons * WideButtonWidth +
                                                  (workspace.Settings().WatchFolderContents ? WatchingButtonWidth : 0));
    shell.SetMainContainerSize(size);
}

} // namespace Vistaloom
