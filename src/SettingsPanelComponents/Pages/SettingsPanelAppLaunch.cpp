/*
 * Describes the choices for starting the program, and keeps the stored start-up folder and file in
 * step with the start-up option. A new option goes through `SetStartupOption`, which drops paths
 * that no longer apply. A picked path goes through `SetStartupFileFolder`, which writes folder and
 * file together. Both change the settings only, and the refreshers then bring the rows up to date.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelAppLaunch.h"

#include "Commands/FeatureRegistry.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "Foundation/FileHelper.h"
#include "Settings/Model/StartupItems.h"
#include "SettingsPanelComponents/Rows/ChosenPathRow.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

using S = AppSettings;

bool ReopensLastFolder(const S& settings) {
    return settings.StartupOption == StartupOption::ShowFirstFileInLastOpenedFolder ||
           settings.StartupOption == StartupOption::ShowLastOpenedFileInLastOpenedFolder;
}

/// The last opened folder is stored where the specified one is, and neither may be taken for the other.
void SetStartupOption(S& settings, StartupOption option) {
    // Choosing the current option again must change nothing. Without this check the chosen file
    // would be lost, since the last step below clears it whatever the option.
    if (option == settings.StartupOption)
        return;
    // `UsesStartupFolder` reads the settings, so it has to be asked once before the option is
    // overwritten and once after.
    const bool hadSpecifiedFolder = UsesStartupFolder(settings);
    settings.StartupOption = option;

    // The folder outlives the change only if it was a specified one before and is one after. In
    // the other cases, a switch from a last opened folder to a specified one among them, the
    // stored folder would be taken for something it is not, so it goes, together with the
    // subfolder choice.
    if (!hadSpecifiedFolder || !UsesStartupFolder(settings)) {
        if (settings.StartupFolder.HasValue())
            settings.StartupFolder.Choose(nullptr);
        settings.StartupFolderIncludeSubfolders = false;
    }
    // Cleared on each real change of the option, even where the folder is kept.
    if (settings.StartupFile.HasValue())
        settings.StartupFile.Choose(nullptr);
}

// One edit for both, so that no refresh shows a new folder beside the file of an old one. `file`
// may be null, as it is when just a folder was picked.
void SetStartupFileFolder(SettingsViewModel& viewModel, const StorageFolderPtr& folder, const StorageFilePtr& file) {
    viewModel.Edit([&](S& settings) {
        settings.StartupFolder.Choose(folder);
        settings.StartupFile.Choose(file);
    });
}

} // namespace

// DisablePrelaunch has no card: no desktop here starts a program ahead of time.
SettingsPanelAppLaunch::SettingsPanelAppLaunch(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    AddStartupGroup();

    // Asked once, while the page is built. Without the welcome panel the card is not made at all,
    // and its group is missing from `Groups()` too.
    if (viewModel.Features().Has(PanelType::WelcomePanel))
        Group(SettingsGroup::WelcomeScreenSections, "The welcome screen shows")
            .Check(&WelcomeScreenSettings::ShowQuickAccessList, "The quick access list")
            .Check(&WelcomeScreenSettings::ShowHelp, "Help")
            .Check(&WelcomeScreenSettings::ShowChangelog, "What is new");

    using enum InitialWindowSizeModeMode;
    Group(SettingsGroup::InitialWindowSizeModeMode, "Size of new windows")
        .Choice(&S::InitialWindowSizeModeMode, {{Auto, "Auto"},
                                                {Fullscreen, "Fullscreen, last used display"},
                                                {FullscreenOnMainDisplay, "Fullscreen, main display"},
                                                {Maximized, "Maximized"}});

    Group(SettingsGroup::AutoPlayOnStartup, "Slideshow at launch")
        .Check(&S::AutoPlayOnStartup, "Start the slideshow as soon as there are files");

    using NewWindow = StartupNewWindowOption;
    // The condition at the end applies to the note alone, as the row just before it. The list
    // always stays, and the warning joins it once "Never" is chosen.
    Group(SettingsGroup::StartupNewWindowOption, "Open a new window when launched again")
        .Choice(&S::StartupNewWindowOption, {{NewWindow::Always, "Always"},
                                             {NewWindow::FileActivated, "Only if opened with a file"},
                                             {NewWindow::Never, "Never"}})
        .Note("A file that you open will replace what the window shows, and any unsaved work in it.")
        .ShownWhen([](const S& s) { return s.StartupNewWindowOption == NewWindow::Never; });

    using Thumbnails = StartupThumbnailViewOption;
    Group(SettingsGroup::StartupThumbnailViewOption, "Start in the thumbnail view")
        .Choice(&S::StartupThumbnailViewOption, {{Thumbnails::Never, "Never"},
                                                 {Thumbnails::NotFileActivated, "Only if not opened with a file"},
                                                 {Thumbnails::Always, "Always"}});

    using enum NeighboringFilesLoadOption;
    Group(SettingsGroup::NeighboringFilesLoadOption, "When opened with one file",
          {.HelpTip = "SettingsNeighboringFiles"})
        .Choice(&S::NeighboringFilesLoadOption,
                {{NeighboringFiles, "Load neighboring files list if provided"},
                 {WholeFolder, "Load whole folder if possible, only if neighboring files list is present"},
                 {WholeFolderAlways, "Always load whole folder if possible"},
                 {NeighboringFilesOrWholeFolder,
                  "Load whole folder if possible, but use neighboring files list if present"},
                 {SelectedFile, "Load selected file only"}});

    Group(SettingsGroup::ShowLaunchUntrustedInputWarningDialog, "Network locations",
          {.HelpTip = "SettingsUntrustedInput"})
        .Check(&S::ShowLaunchUntrustedInputWarningDialog, "Ask before opening one for a link or a script");
}

// The two path rows are made ahead of the chain because it needs them twice: to place them, and to
// fill them in the refresher at its end.
void SettingsPanelAppLaunch::AddStartupGroup() {
    auto* folder = new ChosenPathRow("No folder chosen");
    auto* file = new ChosenPathRow("No file chosen");
    connect(folder, &ChosenPathRow::SelectRequested, this, [this] { SelectStartupFolder(); });
    connect(file, &ChosenPathRow::SelectRequested, this, [this] { SelectStartupFile(); });

    using enum StartupOption;
    // Reading uses the member's plain getter, but writing goes through `SetStartupOption`, so that
    // a new option also clears stale paths. The type is given explicitly, as it cannot be deduced
    // from the braces. The folder row shows for "first file in specified folder" only; with a
    // specified file, the file row asks for both.
    Group(SettingsGroup::StartupOption, "When started without files")
        .Choice<StartupOption>({Binding<StartupOption>(&S::StartupOption).Get, SetStartupOption},
                               {{ShowWelcomeScreen, "Show welcome screen"},
                                {ShowHelp, "Show help"},
                                {ShowQuickAccessList, "Show quick access list"},
                                {ShowMainMenu, "Show main menu only"},
                                {ShowNothing, "Show nothing"},
                                {ShowFirstFileInSpecifiedFolder, "Show first file in specified folder"},
                                {ShowSpecifiedFileInSpecifiedFolder, "Show specified file in specified folder"},
                                {ShowFirstFileInLastOpenedFolder, "Show first file in last opened folder"},
                                {ShowLastOpenedFileInLastOpenedFolder, "Show last opened file in last opened folder"}})
        .Check(&S::StartupFolderIncludeSubfolders, "Include subfolders")
        .ShownWhen(UsesStartupFolder)
        .Add(folder)
        .ShownWhen([](const S& s) { return s.StartupOption == ShowFirstFileInSpecifiedFolder; })
        .Add(file, "Choose the folder first, then the file in it")
        .ShownWhen(UsesStartupFile)
        .Note("This is the folder that was last opened in any window.")
        .ShownWhen(ReopensLastFolder)
        .OnRefresh([folder, file](const S& settings) {
            // `ChosenPathRow` is not bound to a setting, so its item is set here. Both rows are
            // filled even while hidden, and are right as soon as a condition shows them.
            folder->SetItem(settings.StartupFolder);
            file->SetItem(settings.StartupFile);
        });
}

Task<> SettingsPanelAppLaunch::SelectStartupFolder() {
    // Without a folder from the picker the settings stay as they were. With one, the null file
    // replaces a file that belonged to the earlier folder.
    if (const StorageFolderPtr folder = co_await Workspace().PickSingleFolder(PickFolderType::Media))
        SetStartupFileFolder(ViewModel(), folder, nullptr);
}

// Asks for the folder first and then for the file, and stores nothing until both are there and fit
// together. Giving up at either step keeps the former pair.
Task<> SettingsPanelAppLaunch::SelectStartupFile() {
    const StorageFolderPtr folder =
        co_await Workspace().PickSingleFolder(PickFolderType::Media, "Select the start-up file's folder");
    if (!folder)
        co_return;
    const StorageFilePtr file = co_await Workspace().PickSingleFile(PickFileTypeGroup::AllowedMediaTypes);
    if (!file)
        co_return;
    // With the folder /pictures and the file /music/a.png, for example, the error is shown and the
    // former pair stays.
    if (FileHelper::IsPathInFolder(file->Path(), folder->Path()))
        SetStartupFileFolder(ViewModel(), folder, file);
    else
        co_await ShowError(&Workspace(), "The file cannot be outside the selected folder.");
}

} // namespace Vistaloom
