/*
 * Builds the page for the quick access list and the recent files. The limits on recent files
 * depend on EnableRecentFiles, and the rows for selecting files on OverrideSelectFilesDefaults, so
 * each switch comes before what it governs.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelQuickAccessList.h"

#include "SettingsPanelComponents/Rows/SelectFilesRows.h"

namespace Vistaloom {

SettingsPanelQuickAccessList::SettingsPanelQuickAccessList(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using S = QuickAccessListSettings;
    using enum CustomThumbnailType;
    Group(SettingsGroup::QuickAccessThumbnailType, "Thumbnails in the list")
        .Choice(&S::ThumbnailType, {{None, "None"},
                                    {SystemOnly, "System-generated only"},
                                    {SystemWithFallback, "System-generated + fallback"},
                                    {AppGenerated, "App-generated"}});

    // ShownWhen follows the note and so governs the note alone. Straight after Group it would hide
    // the checkbox too, and the list could not be switched on again.
    Group(SettingsGroup::EnableRecentFiles, "Recent files")
        .Check(&AppSettings::EnableRecentFiles, "Keep a list of the files that you open")
        .Note("Switching this off also empties the list.")
        .ShownWhen(&AppSettings::EnableRecentFiles);
    Group(SettingsGroup::MaxRecentFiles, "Number of recent files")
        .ShownWhen(&AppSettings::EnableRecentFiles)
        .Number(&RecentFilesSettings::MaxRecentFiles, {.Unit = "at most"});
    Group(SettingsGroup::MaxRecentFilesPerFolder, "Recent files from one folder")
        .ShownWhen(&AppSettings::EnableRecentFiles)
        .Number(&RecentFilesSettings::MaxRecentFilesPerFolder, {.Unit = "at most", .Placeholder = "No limit"});

    // Under has to come last: AddSelectFilesRows is handed the form, not this group, so its rows
    // land in whatever is open at that moment.
    Group(SettingsGroup::QuickAccessSelectFilesDefaults, "Opening from the list")
        .Check(&S::OverrideSelectFilesDefaults, "Use other options than when selecting files")
        .Under(&S::OverrideSelectFilesDefaults);
    AddSelectFilesRows(*this, &S::SelectFilesDefaults);

    Group(SettingsGroup::QuickAccessShowButtonInMainMenu, "Main menu")
        .Check(&S::ShowButtonInMainMenu, "Show a button for the quick access list");
}

} // namespace Vistaloom
