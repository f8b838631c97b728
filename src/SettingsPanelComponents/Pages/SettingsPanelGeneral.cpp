/*
 * Builds the page for colors, theme and the handling of files, entirely in the constructor. Simple
 * rows bind straight to session settings, while the order and file type rows come from helpers
 * that receive the freshly opened group. No group here has a condition of its own; only the rows
 * for watching depend on another setting.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelGeneral.h"

#include "Session/PhotoSession.h"
#include "SettingsPanelComponents/Rows/FileListRows.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

SettingsPanelGeneral::SettingsPanelGeneral(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using S = SessionSettings;

    // One row edits two settings: the color itself and, through the extra binding, whether a
    // checkerboard is used.
    Group(SettingsGroup::BackgroundColor, "Window background")
        .Color(&S::BackgroundColor, {}, {}, Binding<bool>(&S::BackgroundCheckerboard));

    Group(SettingsGroup::ImageBackgroundColor, "Behind transparent pictures", {.HelpTip = "SettingsImageBackground"})
        .Color(&S::ImageBackgroundColor, {.HasNoneOption = true});

    Group(SettingsGroup::Theme, "Theme", {.HelpTip = "SettingsTheme"})
        .Choice(
            &S::Theme,
            {{CustomTheme::Auto, "Auto from background"}, {CustomTheme::Dark, "Dark"}, {CustomTheme::Light, "Light"}});

    AddOrderRows(Group(SettingsGroup::OrderOption, "File order", {.HelpTip = "SettingsFileOrder"}));
    AddFileTypeFilterRows(Group(SettingsGroup::FileTypeFilterOption, "File types to show"));

    Group(SettingsGroup::LoopNextPrevious, "Next and previous")
        .Check(&S::LoopNextPrevious, "Loop from the last file to the first");

    using enum WatchFolderOnFilesAddedOption;
    // The rows after Under depend on folder watching, including the reload check and the button.
    // The button looks up the session when it is pressed, not when the page is built, so it acts
    // on the session the workspace has at that moment.
    Group(SettingsGroup::WatchFolderContents, "Watch folders", {.HelpTip = "SettingsWatchFolders"})
        .Check(&S::WatchFolderContents, "Notice files being added and removed")
        .Under(&S::WatchFolderContents)
        .Check(&S::WatchFileContents, "Reload files that change")
        .Choice(&S::WatchFolderOnFilesAdded,
                {{KeepCurrentFile, "Keep current file"},
                 {ShowLastFile, "Show last file"},
                 {ShowFirstFile, "Show first file"}},
                "When files are added")
        .Button("Check for changes now", [this] { Workspace().Session().ForceRefreshStorageQueries(); });
}

} // namespace Vistaloom
