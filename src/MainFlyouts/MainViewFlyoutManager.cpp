/*
 * Turns a window's FlyoutShown requests into making, showing or hiding flyouts. HandleRequest
 * first clears away panels and other flyouts as the options ask, then compares the wanted state
 * with the present one, and last shows the flyout at its button. MakeFlyout ties a menu to its
 * CustomFlyout through signals, so that the two open and close together. A flyout once made stays
 * in the map and is used again.
 */
#include "MainFlyouts/MainViewFlyoutManager.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/IconButton.h"
#include "MainFlyouts/More/MoreMenu.h"
#include "MainFlyouts/Tools/ToolsMenu.h"
#include "MainFlyouts/View/ViewMenu.h"
#include "MainFlyouts/Zoom/ZoomMenu.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {
namespace {

struct FlyoutRow {
    MainFlyoutType Type;
    Factory<IBaseMainFlyout> Create;
    int MaximumWidth;
};

// `type` must be one of the four in the table, since the result of the search is dereferenced as
// it is. None has no row; HandleRequest returns on it before a flyout is made.
FlyoutRow RowOf(MainFlyoutType type) {
    const FlyoutRow rows[] = {
        {MainFlyoutType::MoreMenu, Make<MoreMenu>, 320},
        {MainFlyoutType::ViewMenu, Make<ViewMenu>, 400},
        {MainFlyoutType::ZoomMenu, Make<ZoomMenu>, 400},
        {MainFlyoutType::ToolsMenu, Make<ToolsMenu>, 320},
    };
    return *std::ranges::find(rows, type, &FlyoutRow::Type);
}

} // namespace

MainViewFlyoutManager::MainViewFlyoutManager(const WindowContext& context,
                                             std::map<MainFlyoutType, IconButton*> targets)
    : context(context), targets(std::move(targets)) {
    connect(&context.Workspace.UI(), &WorkspaceUIManagerExtra::FlyoutShown, this,
            &MainViewFlyoutManager::HandleRequest);
}

void MainViewFlyoutManager::HideAllFlyouts(MainFlyoutType except) {
    for (const auto& [type, flyout] : flyouts)
        if (type != except)
            flyout->Hide();
}

void MainViewFlyoutManager::HandleRequest(MainFlyoutType type, const MainFlyoutShowOptions& options) {
    // HideFlyouts is off because the flyouts are dealt with just below, where the requested one
    // may stay open.
    if (options.HidePanels)
        context.Workspace.TogglePanel(PanelType::None,
                                      {.HideFlyouts = false, .DoNotHidePinnedPanels = options.DoNotHidePinnedPanels});
    if (options.HideOthers || type == MainFlyoutType::None)
        HideAllFlyouts(type);
    if (type == MainFlyoutType::None)
        return;

    const bool isOpen = flyouts.contains(type) && flyouts.at(type)->IsOpen();
    // A request for the state that already holds ends here, such as ShowOrHide true for an open
    // flyout.
    if (options.ShowOrHide == isOpen)
        return;
    if (isOpen)
        return flyouts.at(type)->Hide();

    // The flyout is placed at a button of the menu bar, so the bar is called up first.
    context.Workspace.ToggleMainMenu(true);
    if (!flyouts.contains(type))
        flyouts.emplace(type, MakeFlyout(type));
    flyouts.at(type)->ShowAt(*targets.at(type));
}

// It opens upward from the bottom bar by itself, for lack of room below.
CustomFlyout* MainViewFlyoutManager::MakeFlyout(MainFlyoutType type) {
    const FlyoutRow row = RowOf(type);
    IBaseMainFlyout* menu = row.Create(context);
    auto* flyout = new CustomFlyout(menu, this);
    flyout->SetPadding(4);
    flyout->SetMaximumWidth(Theme::Scaled(row.MaximumWidth));

    IconButton* button = targets.at(type);
    connect(flyout, &CustomFlyout::Opening, menu, &IBaseMainFlyout::Open);
    connect(flyout, &CustomFlyout::Opened, button, [button] { button->SetActive(true); });
    connect(flyout, &CustomFlyout::Closed, button, [button] { button->SetActive(false); });
    connect(flyout, &CustomFlyout::Closed, menu, &IBaseMainFlyout::Close);
    // With the line above this forms a circle, which ends because Close returns without a signal
    // once the menu is closed.
    connect(menu, &IBaseMainFlyout::Closed, flyout, &CustomFlyout::Hide);
    return flyout;
}

} // namespace Vistaloom
