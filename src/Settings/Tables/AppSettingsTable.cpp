/*
 * Maps the members of AppSettings, and of several settings nested in it, to the keys of the
 * settings file. Each table function builds its table on the first call and then returns a
 * reference to the same static object; AppSettingsTable is the one visible outside and takes in
 * the others as rows for nested objects. LegacyWhen turns an older key with a given value into
 * today's members, and WriteParsedVersion adds a split form of the package version on writing. The
 * compiler checks the members but not the key strings, so a mistyped key still compiles and no
 * longer matches files already written.
 */
#include "Foundation/ProductVersionHelper.h"
#include "Settings/Model/AppSettings.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom {

namespace {

using namespace Tables;

// Nested in two places, under the quick access list and directly under the app settings, so the
// rows carry no group and each place names its own. A row added here appears in both.
const SettingsTable& SelectFilesDialogTable() {
    using S = SelectFilesDialogSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"IncludeSubfolders", &S::IncludeSubfolders},
        {"AddRemoveOption", &S::AddRemoveOption},
        {"SkipDialog", &S::SkipDialog},
    }.Build();
    // clang-format on
    return table;
}

// The rows name no group because the row that nests this table gives WelcomeScreenSections for the
// whole.
const SettingsTable& WelcomeScreenTable() {
    using S = WelcomeScreenSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"ShowQuickAccessList", &S::ShowQuickAccessList},
        {"ShowHelp", &S::ShowHelp},
        {"ShowChangelog", &S::ShowChangelog},
    }.Build();
    // clang-format on
    return table;
}

// Here the groups are on the rows, so the row in AppSettingsTable that nests this table names
// none. OverrideSelectFilesDefaults and SelectFilesDefaults share a group and should keep doing so
// if either is regrouped.
const SettingsTable& QuickAccessListTable() {
    using S = QuickAccessListSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"ThumbnailType", &S::ThumbnailType, Group::QuickAccessThumbnailType},
        {"ShowButtonInMainMenu", &S::ShowButtonInMainMenu, Group::QuickAccessShowButtonInMainMenu},
        {"OverrideSelectFilesDefaults", &S::OverrideSelectFilesDefaults, Group::QuickAccessSelectFilesDefaults},
        {"SelectFilesDefaults", &S::SelectFilesDefaults, SelectFilesDialogTable(), Group::QuickAccessSelectFilesDefaults},
    }.LegacyWhen("SkipSelectFolderPrompt", true, [](S& s) {
        // One old switch becomes two members: the dialog is skipped in this list's own defaults,
        // and the override is turned on along with it. The SelectFilesDefaults of AppSettings
        // itself stay as they are.
        s.OverrideSelectFilesDefaults = true;
        s.SelectFilesDefaults.SkipDialog = SkipSelectFilesDialogOption::Always;
    }).Build();
    // clang-format on
    return table;
}

/// The list applies its own limits to whatever is stored; those here are for editing.
const SettingsTable& RecentFilesTable() {
    using S = RecentFilesSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"MaxRecentFilesPerFolder", &S::MaxRecentFilesPerFolder, Group::MaxRecentFilesPerFolder, AtLeast(1, OutOfRange::Keep)},
        {"MaxRecentFiles", &S::MaxRecentFiles, Group::MaxRecentFiles, Between(1, S::AbsoluteMaxRecentFiles, OutOfRange::Keep)},
    }.Build();
    // clang-format on
    return table;
}

/// Written for other readers of the file, and ignored when it is read.
void WriteParsedVersion(const AppSettings& settings, Json& object) {
    // Indexing creates the key with a null value, so it is in the file even when the version is
    // empty and the function returns early.
    Json& parsed = object["PackageVersionParsed"];
    if (settings.PackageVersion.isEmpty())
        return;
    const ProductVersion version = ProductVersionHelper::ParseProductVersion(settings.PackageVersion);
    // The reference taken above points into the object, so this replaces the null in place.
    // Nothing may be added to the object in between, as that could move its members.
    parsed = {{"Major", ToJson(version.Major)},
              {"Minor", ToJson(version.Minor)},
              {"Build", ToJson(version.Build)},
              {"Revision", ToJson(version.Revision)}};
}

} // namespace

// Where a key and its member differ in name, as StartupFolderToken and StartupFolder do, the key
// is what files hold and must stay. Rows that belong to one choice share a group: StartupOption
// covers the option, the folder, the file and the subfolder switch. Nested tables are built while
// this one is being initialised, so none may lead back here: entering the initialisation of a
// local static again from within itself is undefined.
const SettingsTable& AppSettingsTable() {
    using S = AppSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"SavedSessionSettings", &S::SavedSessionSettings, SessionSettingsTable()},
        {"StartupOption", &S::StartupOption, Group::StartupOption},
        {"StartupFolderToken", &S::StartupFolder, Group::StartupOption},
        {"StartupFileToken", &S::StartupFile, Group::StartupOption},
        {"StartupFolderIncludeSubfolders", &S::StartupFolderIncludeSubfolders, Group::StartupOption},
        {"InitialWindowSizeModeMode", &S::InitialWindowSizeModeMode, Group::InitialWindowSizeModeMode, Unchecked},
        {"AutoPlayOnStartup", &S::AutoPlayOnStartup, Group::AutoPlayOnStartup},
        {"StartupNewWindowOption", &S::StartupNewWindowOption, Group::StartupNewWindowOption},
        {"HasAppTileImage", &S::HasAppTileImage, Group::HasAppTileImage},
        {"StartupThumbnailViewOption", &S::StartupThumbnailViewOption, Group::StartupThumbnailViewOption},
        {"DisablePrelaunch", &S::DisablePrelaunch, Group::DisablePrelaunch},
        {"JumpListOption", &S::JumpListOption, Group::JumpListOption},
        {"WelcomeScreenSettings", &S::WelcomeScreenSettings, WelcomeScreenTable(), Group::WelcomeScreenSections},
        {"QuickAccessListSettings", &S::QuickAccessListSettings, QuickAccessListTable()},
        {"EnableRecentFiles", &S::EnableRecentFiles, Group::EnableRecentFiles},
        {"RecentFilesSettings", &S::RecentFilesSettings, RecentFilesTable()},
        {"ShowCloseWindowButton", &S::ShowCloseWindowButton, Group::ShowCloseWindowButton},
        {"NeighboringFilesLoadOption", &S::NeighboringFilesLoadOption, Group::NeighboringFilesLoadOption},
        {"ShowEditMetadataWarningDialog", &S::ShowEditMetadataWarningDialog, Group::ShowEditMetadataWarningDialog},
        {"ShowSaveMultipleMetadataWarningDialog", &S::ShowSaveMultipleMetadataWarningDialog, Group::ShowSaveMultipleMetadataWarningDialog},
        {"DisableParallelFileReads", &S::DisableParallelFileReads, Group::DisableParallelFileReads},
        {"PreloadImages", &S::PreloadImages, Group::PreloadImages},
        {"DisableSystemTextScaling", &S::DisableSystemTextScaling, Group::DisableSystemTextScaling},
        {"SelectFilesDefaults", &S::SelectFilesDefaults, SelectFilesDialogTable(), Group::SelectFilesDefaults},
        {"ShowLaunchUntrustedInputWarningDialog", &S::ShowLaunchUntrustedInputWarningDialog, Group::ShowLaunchUntrustedInputWarningDialog},
        {"DefaultExportProfile", &S::DefaultExportProfile, Group::DefaultExportProfile},
        {"ShowDeleteExportProfileWarningDialog", &S::ShowDeleteExportProfileWarningDialog, Group::ShowDeleteExportProfileWarningDialog},
        {"DefaultExportRenameProfile", &S::DefaultExportRenameProfile, Group::DefaultExportRenameProfile},
        {"RememberExportFolder", &S::RememberExportFolder, Group::DefaultExportFolder},
        {"ChooseExportFolderByDefault", &S::ChooseExportFolderByDefault, Group::DefaultExportFolder},
        {"DefaultExportFolderToken", &S::DefaultExportFolder, Group::DefaultExportFolder},
        {"TimeoutSystemGeneratedImages", &S::TimeoutSystemGeneratedImages, Group::TimeoutSystemGeneratedImages},
        {"FullscreenOverlayMode", &S::FullscreenOverlayMode, Group::FullscreenOverlayMode},
        {"ErrorLogging", &S::ErrorLogging, Group::ErrorLogging},
        {"PackageVersion", &S::PackageVersion, Group::PackageVersion},
    }
    .LegacyWhen("StartInFullscreenMode", true, [](S& s) { s.InitialWindowSizeModeMode = InitialWindowSizeModeMode::Fullscreen; })
    .AfterWrite(WriteParsedVersion).Build();
    // clang-format on
    return table;
}

} // namespace Vistaloom
