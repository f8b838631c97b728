/*
 * Runs a window's launch as one coroutine: it sets the main menu, starts the session, picks the
 * view mode, then either hands the launch's inputs over for listing or opens what the settings
 * name. The second path is also the fallback when the inputs yield nothing. The saved settings are
 * read from the session after it has started, and playing on load is settled last, once the
 * listing is over.
 */
#include "MainView/Launch/MainViewLaunchSessionLoader.h"

#include "CoreDialogs/CustomMessageDialog.h"
#include "Session/PhotoSession.h"
#include "Settings/Files/RememberedItems.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceSessionManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

namespace Vistaloom {

namespace {

// The welcome panel needs at least one of its three sections. With all three switched off,
// ShowWelcomeScreen gives None, and so do the options that open a folder.
PanelType InitialPanel(const AppSettings& settings) {
    const WelcomeScreenSettings& welcome = settings.WelcomeScreenSettings;
    const bool hasWelcome = welcome.ShowQuickAccessList || welcome.ShowHelp || welcome.ShowChangelog;
    switch (settings.StartupOption) {
    case StartupOption::ShowWelcomeScreen: return hasWelcome ? PanelType::WelcomePanel : PanelType::None;
    case StartupOption::ShowHelp: return PanelType::HelpPanel;
    case StartupOption::ShowQuickAccessList: return PanelType::QuickAccessListPanel;
    default: return PanelType::None;
    }
}

} // namespace

MainViewLaunchSessionLoader::MainViewLaunchSessionLoader(CombinedWorkspace& workspace, QObject& page)
    : QObject(&page), workspace(workspace), inputs(workspace, *this) {}

Task<> MainViewLaunchSessionLoader::StartSession(AppLaunchOptions options) {
    // Read before the options are moved from below, because the decision after the wait still
    // needs it.
    const bool hasInputs = IsFileActivated(options);
    const HideMenuOption hideMenu = workspace.Settings().HideMenuOption;
    // With inputs the menu is left open just for the options Manually and Never. Without inputs it
    // opens in any case, until StartWithoutInputs decides again.
    workspace.ToggleMainMenu(!hasInputs || hideMenu == HideMenuOption::Manually || hideMenu == HideMenuOption::Never);
    if (const auto* scriptable = std::get_if<ScriptableAppLaunchOptions>(&options))
        workspace.SessionManager().StoredScriptableAppLaunchOptions = *scriptable;
    // Before the session starts, so that the window never looks as if it were going to stay empty.
    workspace.Session().SetIsLoadingSession(hasInputs);
    workspace.Session().StartSession();
    ApplyStartupViewMode(hasInputs);

    LaunchInputsOutcome outcome;
    if (const auto* malformed = std::get_if<MalformedLaunchOptions>(&options)) {
        // OpensNothing is set here so that the session still starts from the settings after the
        // message.
        outcome = {UnreadableLaunchOptionsMessage(malformed->Reason), true};
    } else if (hasInputs) {
        workspace.Navigation().SetPlayOnMediaLoaded(workspace.Session().SavedAppSettings().AutoPlayOnStartup);
        outcome = co_await inputs.AddFilesToPhotoSession(std::move(options));
    }
    if (outcome.Failure)
        ShowError(&workspace, *outcome.Failure);
    // A user who declined leaves OpensNothing false with hasInputs true, so neither a startup
    // folder nor a panel replaces the refused files.
    if (outcome.OpensNothing || !hasInputs)
        co_await StartWithoutInputs();

    workspace.Navigation().PlayOnMediaLoadIfNeeded();
}

void MainViewLaunchSessionLoader::ApplyStartupViewMode(bool hasInputs) {
    const auto option = workspace.Session().SavedAppSettings().StartupThumbnailViewOption;
    if (option == StartupThumbnailViewOption::Always ||
        (option == StartupThumbnailViewOption::NotFileActivated && !hasInputs)) {
        const auto mode = workspace.Settings().ThumbnailViewSettings.ThumbnailViewMode;
        workspace.View().SetCurrentViewMode(WorkspaceViewManager::ThumbnailViewModeToCurrentViewMode(mode));
    }
}

Task<> MainViewLaunchSessionLoader::StartWithoutInputs() {
    using enum StartupOption;
    const StartupOption option = workspace.Session().SavedAppSettings().StartupOption;
    // This also brings back a menu that StartSession hid for inputs that then could not be opened.
    workspace.ToggleMainMenu(option != ShowNothing);
    if (option == ShowFirstFileInSpecifiedFolder || option == ShowFirstFileInLastOpenedFolder)
        co_await OpenStartupFolder(false);
    else if (option == ShowSpecifiedFileInSpecifiedFolder || option == ShowLastOpenedFileInLastOpenedFolder)
        co_await OpenStartupFolder(true);
    else
        ShowInitialPanel();
}

Task<> MainViewLaunchSessionLoader::OpenStartupFolder(bool withStartupFile) {
    // A copy, so that the folder, file and flags used after the waits below all come from the same
    // moment.
    const AppSettings settings = workspace.Session().SavedAppSettings();
    const StorageFolderPtr folder = co_await GetRememberedFolder(settings.StartupFolder);
    // A folder that cannot be had ends the start quietly, with no panel in its place.
    if (!folder)
        co_return;
    // A missing file is no obstacle: the folder is then opened with no desired file, as for the
    // first-file options.
    const StorageFilePtr file = withStartupFile ? co_await GetRememberedFile(settings.StartupFile) : nullptr;
    co_await workspace.SelectFiles().SelectFilesAndFolders(
        {folder}, {.IncludeSubfolders = settings.StartupFolderIncludeSubfolders},
        {.DesiredCurrentFile = file ? std::make_shared<CustomFile>(file) : nullptr,
         .AutoPlay = settings.AutoPlayOnStartup ? std::optional(true) : std::nullopt});
}

void MainViewLaunchSessionLoader::ShowInitialPanel() {
    if (const PanelType panel = InitialPanel(workspace.Session().SavedAppSettings()); panel != PanelType::None)
        workspace.TogglePanel(panel, {.ShowOrHide = true});
}

} // namespace Vistaloom
