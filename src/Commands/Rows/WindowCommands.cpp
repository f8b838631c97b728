#include "Commands/Rows/CommandRows.h"
#include "Launch/AppWindowingHelper.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QWidget>

namespace Vistaloom {

namespace {

using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;

bool IsDialogOpen(Call call) {
    return call.Workspace.CurrentlyOpenDialog() != nullptr;
}

bool HasAtMostOneSelected(Call call) {
    return call.Workspace.Session().SelectedFiles().size() <= 1;
}

bool IsAboutOneFile(Call call) {
    return call.Workspace.CurrentViewMode() == UIMediaViewModeOption::Single || HasAtMostOneSelected(call);
}

bool ShowsOneImage(Call call) {
    return call.Workspace.CurrentViewMode() != UIMediaViewModeOption::Grid && HasAtMostOneSelected(call);
}

struct PanelNeeds {
    CommandFilesRule Files = nullptr;
    bool (*When)(Call) = nullptr;
    /// Its keys go with the tools button.
    bool IsTool = false;
};

Command Panel(CommandId id, Icon icon, const char* label, PanelType panel, PanelNeeds needs = {}) {
    return {.Id = id,
            .Icon = icon,
            .Label = label,
            .Files = needs.Files,
            .When = [=](Call call) { return call.Features.Has(panel) && (!needs.When || needs.When(call)); },
            .KeyWhen =
                [=](Call call) {
                    return !IsDialogOpen(call) && (!needs.IsTool || call.Workspace.Settings().ShowToolsButton);
                },
            .Run = [=](Call call) { call.Workspace.TogglePanel(panel, {}); }};
}

Command Picker(Action action, Icon icon, const char* label, ViewDialogType dialog) {
    return {.Id = action, .Icon = icon, .Label = label, .KeyWhen = std::not_fn(IsDialogOpen), .Run = [=](Call call) {
                call.Workspace.UI().OpenViewDialog(dialog);
            }};
}

/// A maximised window comes back maximised.
void ToggleFullScreen(Call call) {
    QWidget& window = *call.Workspace.Window().window();
    window.setWindowState(window.windowState() ^ Qt::WindowFullScreen);
}

} // namespace

std::vector<Command> WindowCommands() {
    const PanelNeeds fileTool{.Files = CommandFiles::SelectionOrCurrent, .IsTool = true};
    return {
        {.Id = Action::ExitFullScreen,
         .Icon = "fullscreen-exit"_icon,
         .Label = "Exit full screen",
         .When = [](Call call) { return call.Workspace.Window().window()->isFullScreen(); },
         .Run = ToggleFullScreen},
        {.Id = Action::ToggleFullScreen,
         .Icon = "arrows-fullscreen"_icon,
         .Label = "Full screen",
         .Run = ToggleFullScreen},
        {.Id = Action::CloseOpenDialogAndStopProcessing,
         .Icon = "x-lg"_icon,
         .Label = "Close dialog",
         .When = IsDialogOpen,
         .Run = [](Call call) { call.Workspace.HideDialog(); }},
        {.Id = Action::CloseWindow,
         .Icon = "x-square"_icon,
         .Label = "Close window",
         .Run = [](Call call) { AppWindowingHelper::CloseCurrentWindow(&call.Workspace.Window()); }},
        {.Id = Action::ToggleMainMenu,
         .Icon = "menu-button-wide"_icon,
         .Label = "Main menu",
         .Run = [](Call call) { call.Workspace.ToggleMainMenu({}); }},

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

        Picker(Action::ToggleSelectFolderDialog, "folder2"_icon, "Open a folder", ViewDialogType::SelectFolderDialog),
        Picker(Action::ToggleSelectFilesDialog, "images"_icon, "Open files", ViewDialogType::SelectFilesDialog),
    };
}

} // namespace Vistaloom
