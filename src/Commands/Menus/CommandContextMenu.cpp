/*
 * Shows one of two menu layouts as a flyout, chosen by the window's width at each Show. A flyout
 * is made when its layout is first wanted and then kept. From Opening to Closed, blocks holds back
 * the slideshow, window keys, cursor hiding and file drops, and its being filled also marks a menu
 * as open.
 */
#include "Commands/Menus/CommandContextMenu.h"

#include "Commands/Menus/CommandMenu.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

bool AreRichContextMenusSupported(const CombinedWorkspace& workspace) {
    return workspace.Window().width() >= Theme::Scaled(340);
}

CommandContextMenu::CommandContextMenu(const WindowContext& context, Layout rich, Layout plain)
    : context(context), rich(rich), plain(plain) {
    // What one of its rows opens, a panel or a flyout, must not lie under the menu.
    connect(&context.Workspace.UI(), &WorkspaceUIManagerExtra::PanelToggled, this, &CommandContextMenu::Hide);
    connect(&context.Workspace.UI(), &WorkspaceUIManagerExtra::FlyoutShown, this, &CommandContextMenu::Hide);
}

CustomFlyout* CommandContextMenu::MakeFlyout(Layout layout) {
    auto* menu = new CommandMenu(context, layout());
    CustomFlyout* flyout = menu->MakeFlyout(this);
    connect(flyout, &CustomFlyout::Opening, this, [this, menu] {
        CombinedWorkspace& workspace = context.Workspace;
        blocks.push_back(workspace.BlockSlideshowPlay());
        blocks.push_back(workspace.BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptAltFunction));
        blocks.push_back(workspace.BlockAutoHideCursor());
        blocks.push_back(workspace.BlockDropFiles());
        // The menu is kept between showings, so its rows are brought up to date at each opening.
        menu->Update();
    });
    connect(flyout, &CustomFlyout::Closed, this, [this] { blocks.clear(); });
    return flyout;
}

void CommandContextMenu::Show(QWidget& target, QPoint position) {
    // While a menu is open, another Show changes nothing.
    if (!blocks.empty())
        return;
    const Layout layout = AreRichContextMenusSupported(context.Workspace) ? rich : plain;
    // A reference into the map: a new layout gets a null entry, which is filled below.
    CustomFlyout*& flyout = flyouts[layout];
    if (!flyout)
        flyout = MakeFlyout(layout);
    flyout->ShowAt(target, position);
}

void CommandContextMenu::Hide() {
    for (const auto& [layout, flyout] : flyouts)
        flyout->Hide();
}

} // namespace Vistaloom
