#include "MainFlyouts/Tools/ToolsMenu.h"

#include "Commands/Menus/CommandMenu.h"
#include "Commands/Menus/MenuSections.h"
#include "Commands/Rows/CommandConditions.h"
#include "CoreComponents/Layout/Rows.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;
using CommandConditions::ShowsTools;
using Entry = MenuEntry;

bool OffersDelete(Call call) {
    using enum DeleteButtonOption;
    const auto option = call.Workspace.Settings().DeleteButtonOption;
    return option == ShowInToolsMenu || option == ShowInToolsMenuAndMainMenu;
}

MenuLayout Layout() {
    return {CommandFiles::SeveralOrCurrentOrSelected,
            {
                MenuSections::Information(),
                Entry::Separator(),
                Entry(Action::Delete).ShownWhen(OffersDelete),
                MenuSections::Remove(),
                Entry::Separator(),
                MenuSections::Clipboard(CommandFiles::SelectionOrCurrent),
                Entry::Separator(),
                MenuSections::EditingPanels(),
                Entry::Separator(),
                MenuSections::OpenWith(),
                MenuSections::NewWindow(),
                MenuSections::SetAs(),
                Entry::Separator(),
                MenuSections::Selection(),
                MenuSections::Flags(),
                MenuSections::FlagFilter(),
                Entry::Separator(),
                Entry::SubMenu("wrench"_icon, "Advanced tools",
                               {MenuCommand::ExportAsBase64Panel, MenuCommand::ExportBuiltInColorProfilePanel,
                                Action::ToggleScriptingHelpPanel})
                    .ShownWhen(ShowsTools),
            }};
}

} // namespace

ToolsMenu::ToolsMenu(const WindowContext& context) : MainFlyoutBase(context), menu(new CommandMenu(context, Layout())) {
    setLayout(Column({menu}));
}

void ToolsMenu::UpdateControls() {
    menu->Update();
}

} // namespace Vistaloom
