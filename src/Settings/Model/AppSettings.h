#pragma once

#include "Settings/Model/RecentFilesSettings.h"
#include "Settings/Model/SelectFilesDialogSettings.h"
#include "Settings/Model/SessionSettings.h"

#include <array>

namespace Vistaloom {

enum class StartupOption {
    ShowWelcomeScreen,
    ShowMainMenu,
    ShowFirstFileInSpecifiedFolder,
    ShowSpecifiedFileInSpecifiedFolder,
    ShowFirstFileInLastOpenedFolder,
    ShowLastOpenedFileInLastOpenedFolder,
    ShowNothing,
    ShowHelp,
    ShowQuickAccessList,
};
/// Spelt as its key in the settings file is.
enum class InitialWindowSizeModeMode { Auto, Fullscreen, Maximized, FullscreenOnMainDisplay };
enum class StartupNewWindowOption { Always, FileActivated, Never };
enum class StartupThumbnailViewOption { Never, NotFileActivated, Always };
enum class JumpListOption { Recent, Frequent, None };
enum class NeighboringFilesLoadOption {
    NeighboringFiles,
    WholeFolder,
    SelectedFile,
    WholeFolderAlways,
    NeighboringFilesOrWholeFolder
};
enum class PreloadImagesOption { NextPrevious, NextOnly, NextOnlyDuringSlideshow, None };
enum class CustomFullscreenOverlayMode { Standard, MinimalWithButtonsInMenu, Minimal };
enum class AppErrorLoggingOption { None, LocalFile };

/// The sections of the welcome panel.
struct WelcomeScreenSettings {
    bool ShowQuickAccessList = true;
    bool ShowHelp = true;
    bool ShowChangelog = true;

    bool operator==(const WelcomeScreenSettings&) const = default;
};

struct QuickAccessListSettings {
    CustomThumbnailType ThumbnailType = CustomThumbnailType::SystemOnly;
    bool ShowButtonInMainMenu = false;
    /// Whether the list opens its entries with the defaults below instead of the application's.
    bool OverrideSelectFilesDefaults = false;
    SelectFilesDialogSettings SelectFilesDefaults;

    bool operator==(const QuickAccessListSettings&) const = default;
};

/// What "settings.json" holds: the settings of the whole application, and the defaults of new windows.
///
/// A plain value without events or locks. AppSettingsManager keeps the live one and hands out copies. Files, limits and
/// groups come from the rows of "Settings/Tables/AppSettingsTable.cpp".
struct AppSettings {
    SessionSettings SavedSessionSettings;

    // Launch
    Vistaloom::StartupOption StartupOption = StartupOption::ShowWelcomeScreen;
    RememberedItem StartupFolder;
    RememberedItem StartupFile;
    bool StartupFolderIncludeSubfolders = false;
    Vistaloom::InitialWindowSizeModeMode InitialWindowSizeModeMode = InitialWindowSizeModeMode::Auto;
    bool AutoPlayOnStartup = false;
    Vistaloom::StartupNewWindowOption StartupNewWindowOption = StartupNewWindowOption::Always;
    Vistaloom::StartupThumbnailViewOption StartupThumbnailViewOption = StartupThumbnailViewOption::Never;
    Vistaloom::NeighboringFilesLoadOption NeighboringFilesLoadOption = NeighboringFilesLoadOption::NeighboringFiles;
    Vistaloom::WelcomeScreenSettings WelcomeScreenSettings;

    // The desktop
    bool HasAppTileImage = false;
    bool DisablePrelaunch = false;
    Vistaloom::JumpListOption JumpListOption = JumpListOption::Recent;
    bool DisableSystemTextScaling = false;
    bool ShowCloseWindowButton = false;
    CustomFullscreenOverlayMode FullscreenOverlayMode = CustomFullscreenOverlayMode::Standard;

    // Lists and dialogs
    Vistaloom::QuickAccessListSettings QuickAccessListSettings;
    bool EnableRecentFiles = false;
    Vistaloom::RecentFilesSettings RecentFilesSettings;
    SelectFilesDialogSettings SelectFilesDefaults;
    bool ShowEditMetadataWarningDialog = true;
    bool ShowSaveMultipleMetadataWarningDialog = true;
    bool ShowLaunchUntrustedInputWarningDialog = true;
    bool ShowDeleteExportProfileWarningDialog = true;

    // Loading
    bool DisableParallelFileReads = false;
    PreloadImagesOption PreloadImages = PreloadImagesOption::NextPrevious;
    bool TimeoutSystemGeneratedImages = true;

    // Export
    QString DefaultExportProfile;
    QString DefaultExportRenameProfile;
    bool RememberExportFolder = false;
    bool ChooseExportFolderByDefault = false;
    RememberedItem DefaultExportFolder;

    AppErrorLoggingOption ErrorLogging = AppErrorLoggingOption::None;
    /// The version that last ran; recorded by the manager, not set by the user.
    QString PackageVersion;

    static const AppSettings& DefaultSettings();

    /// Takes everything but the session defaults.
    void LoadNonSessionSettings(const AppSettings& source);
    /// Takes everything but the session groups that the source overrides.
    void LoadUnchanged(const AppSettings& source);
    /// Takes the values of some groups, app-level or of the session defaults; the marks stay as they are.
    void LoadGroups(const AppSettings& source, const SettingsGroups& groups);
    /// Restores a group's factory values and clears its mark.
    void ResetGroup(SettingsGroup group);

    /// The groups, app-level or of the session defaults, whose values differ.
    SettingsGroups DifferingGroups(const AppSettings& other) const;
    /// Whether values and marks are equal. `matchUnusedSettings` also compares the access tokens, and the start-up
    /// folder and file when the start-up option does not name them.
    bool AreAllPropertiesEqualTo(const AppSettings& other, bool includeNonUserSettableSettings = false,
                                 bool matchUnusedSettings = false) const;

    /// Repairs what a damaged or hand-edited file may hold.
    void EnsureValidValues();
    /// Whether a file or folder chosen in this run still waits for its token.
    bool RequiresSaving() const;

    /// The start-up folder and file, the export folder and the three colour profiles.
    std::array<RememberedItem*, 6> RememberedItems();
    std::array<const RememberedItem*, 6> RememberedItems() const;
};

} // namespace Vistaloom
