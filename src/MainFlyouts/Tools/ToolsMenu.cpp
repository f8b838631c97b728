/*
 * Fills a CommandMenu with the file commands, the management of app data and a submenu of advanced
 * tools. Most of it is taken from shared sections; the app data commands are put together here,
 * from a label, an icon and a method of their manager.
 */
#include "MainFlyouts/Tools/ToolsMenu.h"

#include "Commands/Menus/CommandMenu.h"
#include "Commands/Menus/MenuSections.h"
#include "Commands/Rows/CommandConditions.h"
#include "CoreComponents/Layout/Rows.h"
#include "SettingsPanelComponents/AppData/AppDataImportExportManager.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;
using CommandConditions::ShowsTools;
using Entry = MenuEntry;

MenuEntry AppDataMenu() {
    using Manager = AppDataImportExportManager;
    const auto make = [](Icon icon, const char* label, Task<> (Manager::*run)()) {
        Command command;
        command.Icon = icon;
        command.Label = label;
        // Captures the method alone and finds the manager from the workspace of the call. The
        // commands thus hold nothing of a window, and the same ones serve them all.
        command.Run = [run](Call call) { (Manager::For(call.Workspace).*run)(); };
        return command;
    };
    // Static, so that the commands outlast this call for the entries made from them. They are
    // built on the first call and shared by each ToolsMenu after that.
    static const Command commands[] = {
        make("database-down"_icon, "Import app data", &Manager::ImportAppData),
        make("database-up"_icon, "Export app data", &Manager::ExportAppData),
        make("database-x"_icon, "Clear app data", &Manager::ClearAppData),
    };
    return Entry::SubMenu("database"_icon, "Manage app data", MenuEntries(std::begin(commands), std::end(commands)));
}

MenuLayout Layout() {
    // The menu as a whole names one choice of files, and cutting names its own in CutFiles below.
    // Change one and the other stays as it is.
    return {CommandFiles::SeveralOrCurrentOrSelected,
            {
                MenuSections::Information(),
                MenuSections::FileGroups(
                    {.IsToolsMenu = true, .CutFiles = CommandFiles::SelectionOrCurrent, .OffersSelecting = true}),
                Entry::Separator(),
                AppDataMenu().ShownWhen(ShowsTools),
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
