/*
 * Builds the command rows for the window and what opens in it: full screen, dialogs, the main
 * menu, flyouts, side panels and file pickers. The Panel, Flyout and Picker factories turn a type
 * value into a row, and the list at the end supplies the values. For panels, a PanelNeeds holds
 * what differs from the plain case, and Panel spreads it over the row's separate conditions for
 * features, state, keys and menus. An open dialog blocks the keys of panels and pickers, while the
 * close dialog row needs one to be open.
 */
#include "Commands/Rows/CommandConditions.h"
#include "Commands/Rows/CommandRows.h"
#include "CoreComponents/Contracts/PanelOptions.h"
#include "Launch/AppWindowingHelper.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QWidget>

namespace Vistaloom {

namespace {

using namespace CommandConditions;
using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;

// Used in both directions: the close dialog row requires it, while Panel and Picker negate it for
// their keys.
bool IsDialogOpen(Call call) {
    return call.Workspace.CurrentlyOpenDialog() != nullptr;
}

bool CanHideMenu(Call call) {
    return call.Workspace.Settings().HideMenuOption != HideMenuOption::Never;
}

// Reads the saved application settings, not the workspace's own as CanHideMenu does.
bool IsLoggingErrors(Call call) {
    return call.Workspace.Session().SavedAppSettings().ErrorLogging != AppErrorLoggingOption::None;
}

// The setting alone is not enough; the session must also be one that can be cleared.
bool IsWatchingFolders(Call call) {
    return call.Workspace.Settings().WatchFolderContents && call.Workspace.Session().CanClearSession();
}

// In Single mode the selection does not matter: with three files selected, the metadata panel is
// still offered. In other modes at most one may be selected.
bool IsAboutOneFile(Call call) {
    return call.Workspace.CurrentViewMode() == UIMediaViewModeOption::Single || HasAtMostOneSelected(call);
}

// Stricter than IsAboutOneFile about the selection: with three files selected in Single mode this
// is false and the other is true. It also rules out the grid, whatever is selected.
bool ShowsOneImage(Call call) {
    return call.Workspace.CurrentViewMode() != UIMediaViewModeOption::Grid && HasAtMostOneSelected(call);
}

// What a panel asks for beyond its feature. Each field has a default that asks for nothing, so a
// row names only the fields it needs, in the order of their declaration.
struct PanelNeeds {
    CommandFilesRule Files = nullptr;
    // A plain function pointer, so a condition must be a free function or a lambda without
    // captures.
    bool (*When)(Call) = nullptr;
    /// Its keys and its buttons go with the tools button.
    bool IsTool = false;
    // Panels take options of different types, hence std::any. The type put in must be the one that
    // the panel reads; the error log row passes LogViewerPanelOptions.
    std::any Options = {};
};

// The parameters are gone once the row is returned, so the lambdas capture copies. A key works
// only while no dialog is open, and for a tool also only while ShowsTools holds; a menu button has
// the tool condition alone. For a panel that is no tool, `MenuWhen` stays null and sets no
// condition.
Command Panel(CommandId id, Icon icon, const char* label, PanelType panel, PanelNeeds needs = {}) {
    return {.Id = id,
            .Icon = icon,
            .Label = label,
            .Files = needs.Files,
            .Needs = [=](const FeatureRegistry& features) { return features.Has(panel); },
            .When = needs.When,
            .KeyWhen = [=](Call call) { return !IsDialogOpen(call) && (!needs.IsTool || ShowsTools(call)); },
            .MenuWhen = needs.IsTool ? ShowsTools : nullptr,
            .IsOn = [=](Call call) { return call.Workspace.IsPanelOpen(panel); },
            .Run = [=](Call call) { call.Workspace.TogglePanel(panel, {.PanelOptions = needs.Options}); }};
}

// `ShowOrHide` is left without a value, so the row fixes neither showing nor hiding.
Command Flyout(MenuCommand id, Icon icon, const char* label, MainFlyoutType flyout) {
    return {.Id = id, .Icon = icon, .Label = label, .Run = [=](Call call) {
                call.Workspace.UI().ShowFlyout(flyout, {.ShowOrHide = std::nullopt});
            }};
}

// Deals with the panels as well as the menu, but leaves the pinned ones in place. It shares its
// name with a MenuCommand value, so a `using enum MenuCommand` in WindowCommands would hide this
// function from the row that runs it.
void CloseMenu(Call call) {
    call.Workspace.TogglePanel(PanelType::None, {.DoNotHidePinnedPanels = true});
    call.Workspace.ToggleMainMenu(false);
}

// Only the key is held back by an open dialog; the row has no condition for its menu button.
Command Picker(Action action, Icon icon, const char* label, ViewDialogType dialog) {
    return {.Id = action, .Icon = icon, .Label = label, .KeyWhen = std::not_fn(IsDialogOpen), .Run = [=](Call call) {
                call.Workspace.UI().OpenViewDialog(dialog);
            }};
}

/// A maximised window comes back maximised.
void ToggleFullScreen(Call call) {
    // window() gives the top-level widget around the workspace's own, and the full-screen state
    // belongs to that one.
    QWidget& window = *call.Workspace.Window().window();
    // The exclusive or flips the full-screen bit and keeps the rest: maximised is 2 and full
    // screen is 4, so 2 becomes 6 and then 2 again.
    window.setWindowState(window.windowState() ^ Qt::WindowFullScreen);
}

} // namespace

std::vector<Command> WindowCommands() {
    // Shared by the rotation, export and print rows. The effects row is a tool too, but has a
    // condition in place of a file rule.
    const PanelNeeds fileTool{.Files = CommandFiles::SelectionOrCurrent, .IsTool = true};
    // The row that exits full screen runs the same toggle as the other one. Its condition makes
    // sure the window is in full screen, so there the flip can only lead out.
    return {
        {.Id = Action::ExitFullScreen,
         .Icon = "fullscreen-exit"_icon,
         .Label = "Exit full screen",
         .When = [](Call call) { return call.Workspace.Window().window()->isFullScreen(); },
         .Run = ToggleFullScreen},
        {.Id = Action::ToggleFullScreen,
         .Icon = "arrows-fullscreen"_icon,
         .Label = "Full screen",
         .IsOn = [](Call call) { return call.Workspace.UI().IsInFullscreenMode(); },
         .Run = ToggleFullScreen},
        {.Id = Action::CloseOpenDialogAndStopProcessing,
         .Icon = "x-lg"_icon,
         .Label = "Close dialog",
         .When = IsDialogOpen,
         .Keys = CommandKeys::Card,
         .Run = [](Call call) { call.Workspace.HideDialog(); }},
        {.Id = Action::CloseWindow,
         .Icon = "x-square"_icon,
         .Label = "Close window",
         .Run = [](Call call) { AppWindowingHelper::CloseCurrentWindow(&call.Workspace.Window()); }},
        {.Id = Action::ToggleMainMenu,
         .Icon = "menu-button-wide"_icon,
         .Label = "Main menu",
         .MenuWhen = CanHideMenu,
         .IsOn = [](Call call) { return call.Workspace.IsMainMenuOpen(); },
         .Run = [](Call call) { call.Workspace.ToggleMainMenu({}); }},
        {.Id = MenuCommand::CloseMenu,
         .Icon = "chevron-up"_icon,
         .Label = "Hide the menu",
         .When = CanHideMenu,
         .Run = CloseMenu},

        Flyout(MenuCommand::MoreMenu, "three-dots"_icon, "Help and more", MainFlyoutType::MoreMenu),
        Flyout(MenuCommand::ViewMenu, "grid"_icon, "View, order and filter", MainFlyoutType::ViewMenu),
        Flyout(MenuCommand::ZoomMenu, "zoom-in"_icon, "Zoom and visible area", MainFlyoutType::ZoomMenu),
        Flyout(MenuCommand::ToolsMenu, "sliders"_icon, "Tools for files", MainFlyoutType::ToolsMenu),

        Panel(Action::ToggleWelcomePanel, "house"_icon, "Welcome", PanelType::WelcomePanel),
        Panel(Action::ToggleHelpPanel, "question-circle"_icon, "Help", PanelType::HelpPanel),
        Panel(Action::ToggleSettingsPanel, "gear"_icon, "Settings", PanelType::SettingsPanel),
        Panel(Action::ToggleQuickAccessListPanel, "bookmark-star"_icon, "Quick access",
              PanelType::QuickAccessListPanel),
        Panel(Action::ToggleScriptingHelpPanel, "terminal"_icon, "Scripting help", PanelType::ScriptingHelpPanel),
        Panel(Action::ToggleMediaInfoPanel, "info-circle"_icon, "File info", PanelType::MediaInfoPanel,
              {.Files = CommandFiles::SelectionOrCurrent}),
        Panel(Action::ToggleMetadataDetailsPanel, "list-columns-reverse"_icon, "Metadata details",
              PanelType::MetadataDetailsPanel, {.Files = CommandFiles::Current, .When = IsAboutOneFile}),
        Panel(Action::ToggleRotationPanel, "arrow-clockwise"_icon, "Rotate and flip", PanelType::RotationPanel,
              fileTool),
        Panel(Action::ToggleExportPanel, "box-arrow-up"_icon, "Export", PanelType::ExportPanel, fileTool),
        Panel(Action::TogglePrintSetupPanel, "printer"_icon, "Print", PanelType::PrintSetupPanel, fileTool),
        Panel(Action::ToggleEffectsPanel, "magic"_icon, "Effects", PanelType::EffectsPanel,
              {.When = ShowsOneImage, .IsTool = true}),
        Panel(Action::ToggleImageInspectorPanel, "eyedropper"_icon, "Image inspector", PanelType::ImageInspectorPanel,
              {.Files = CommandFiles::Current, .When = ShowsOneImage}),
        Panel(MenuCommand::WatchingPanel, "eye"_icon, "Watched folders", PanelType::WatchingPanel,
              {.When = IsWatchingFolders}),
        Panel(MenuCommand::ChangelogPanel, "stars"_icon, "What's new", PanelType::ChangelogPanel),
        Panel(MenuCommand::ErrorLogPanel, "bug"_icon, "Error log", PanelType::LogViewerPanel,
              {.When = IsLoggingErrors, .Options = LogViewerPanelOptions{LogViewerPanelLog::Error}}),
        Panel(MenuCommand::ExportAsBase64Panel, "file-earmark-binary"_icon, "Export as Base64",
              PanelType::ExportAsBase64Panel,
              {.Files = CommandFiles::SeveralOrCurrentOrSelected, .When = HasOneFile, .IsTool = true}),
        Panel(MenuCommand::ExportBuiltInColorProfilePanel, "palette"_icon, "Export a color profile",
              PanelType::ExportBuiltInColorProfilePanel),

        Picker(Action::ToggleSelectFolderDialog, "folder2"_icon, "Open a folder", ViewDialogType::SelectFolderDialog),
        Picker(Action::ToggleSelectFilesDialog, "images"_icon, "Open files", ViewDialogType::SelectFilesDialog),
    };
}

} // namespace Vistaloom
