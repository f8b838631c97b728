/*
 * Fills a CommandMenu with the panels that concern the whole program and a command to close the
 * window, then adds a block that says what the program is. The base class calls UpdateControls as
 * the flyout opens, and that passes the call on to the menu.
 */
#include "MainFlyouts/More/MoreMenu.h"

#include "Commands/Menus/CommandMenu.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Foundation/ProductVersionHelper.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

using Action = AppKeyboardShortcutAction;
using Entry = MenuEntry;

MenuLayout Layout() {
    return {CommandFiles::Current,
            {
                Entry(Action::ToggleHelpPanel).OnlyOpening(),
                Entry(Action::ToggleQuickAccessListPanel).OnlyOpening(),
                Entry(Action::ToggleWelcomePanel).OnlyOpening(),
                Entry(MenuCommand::ChangelogPanel).OnlyOpening(),
                Entry(MenuCommand::ErrorLogPanel).OnlyOpening(),
                Entry::Separator(),
                Entry(Action::CloseWindow).ShownWhen([](const CommandCall& call) {
                    // Looked up when the condition is judged, so the row follows the setting
                    // without the menu being built anew.
                    return call.Workspace.Session().SavedAppSettings().ShowCloseWindowButton;
                }),
                Entry::Separator(),
            }};
}

/// Without an about box, the name and the version.
QWidget* MakeAbout(const WindowContext& context) {
    if (context.Features.AboutControl)
        return context.Features.AboutControl(context);
    QVBoxLayout* column =
        Column({new Label("Vistaloom", TextRole::Title),
                new Label("Version " + ProductVersionHelper::CurrentProductVersionString(), TextRole::Quiet)});
    // No gap, so that the name and the version read as one block.
    column->setSpacing(0);
    return Group(column);
}

} // namespace

MoreMenu::MoreMenu(const WindowContext& context) : MainFlyoutBase(context), menu(new CommandMenu(context, Layout())) {
    // Added after the rows of the layout, whose last separator sets it off from the commands.
    menu->AddRow(Inset(Column({MakeAbout(context)})));
    setLayout(Column({menu}));
}

void MoreMenu::UpdateControls() {
    menu->Update();
}

} // namespace Vistaloom
