// Export, import and clearing, through the real pickers, dialogs and stores.
#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/Profiles/ExportProfilesJson.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FolderListing.h"
#include "Platform/Json.h"
#include "Platform/PathText.h"
#include "Platform/SystemMemory.h"
#include "Settings/Files/RememberedItems.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Settings/Transfer/AppSettingsExport.h"
#include "SettingsPanelComponents/AppData/AppDataImportExportManager.h"
#include "SettingsPanelComponents/AppData/AppDataParts.h"
#include "SettingsPanelComponents/AppData/ExportProfilesPart.h"
#include "SettingsPanelComponents/AppData/SavedEffectsPart.h"
#include "SettingsPanelComponents/AppData/SettingsLoadErrorBar.h"
#include "SettingsPanelComponents/AppData/SettingsMenuButton.h"
#include "SettingsPanelComponents/Rows/DefaultExportProfileRows.h"
#include "SettingsPanelComponents/Rows/InitialEffectRows.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/PeakMemory.h"
#include "Support/SmallFileSystem.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <fstream>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

// The filter accepts every name, so the result shows whatever lies in the assets folder, including
// masks that no group uses any more.
std::vector<std::string> SavedEffectFiles() {
    return ListFolder(SavedEffectsManager::AppManager().AssetsFolder(), [](std::string_view) { return true; }).Files;
}

// Sets the format as well as the name, which lets a test see after an import that more than the
// name came back.
ExportProfilePtr ExportProfileNamed(const QString& name) {
    auto profile = std::make_shared<ExportProfile>();
    profile->Name = name;
    profile->ExportFormat = CustomExportImageFormat::Png;
    return profile;
}

// Reads the first layer of the first effect from disk. The group must have been made with mask
// bytes, as there is no check for a group without a mask.
QByteArray MaskBytesOf(const GroupedSavedEffectPtr& group) {
    return ReadFile(group->EffectList[0]->EffectMask->Layers[0].DataFile.Path());
}

// Commands stop at each dialog or picker until it is answered. A test therefore starts the
// command, answers its dialogs in the order they come and awaits the task last; awaiting it first
// would wait for an answer that nobody gives.
class AppDataTest : public testing::Test, public TestWorkspace {
protected:
    DialogBase& WaitForDialog(const QString& title) {
        // Looks the dialog up anew at each call, because one dialog follows another while the wait
        // runs. The cast gives null when nothing is open or when what is open is of another type.
        const auto dialog = [&] { return qobject_cast<DialogBase*>(Workspace.CurrentlyOpenDialog()); };
        if (!WaitUntil([&] { return dialog() && dialog()->Title() == title; }))
            throw std::runtime_error("No dialog is titled " + title.toStdString());
        // The reference is good only while this dialog is open, so callers use it at once and ask
        // again for the next one.
        return *dialog();
    }

    /// Waits for a message, closes it and gives its text.
    QString TakeMessage(const QString& title, const QString& button = "OK") {
        DialogBase& dialog = WaitForDialog(title);
        // Copied before the click, since the dialog cannot be relied on once it has been answered.
        const QString message = dialog.Message();
        Click(dialog, button);
        return message;
    }

    Json ReadJson(const std::string& name) const { return ParseJson(QByteArray::fromStdString(Folder.Read(name))); }

    // Every part, through the dialogs as a user goes.
    void ExportEverything(const QString& baseName) {
        // The name must be new in the folder: an existing file brings up an overwrite warning,
        // which is not answered here. Tests that export over an earlier file go through the steps
        // themselves. The choice of parts is left as the dialog offers it.
        Task<> command = manager.ExportAppData();
        WaitForDialog("Export app data options");
        Enter(Find<QLineEdit>(Window), baseName);
        AnswerFilePicker(Folder.Path());
        Await(std::move(command));
    }
    void ClearEverything() {
        // Clearing takes two answers, the options and then a confirmation, and nothing is awaited
        // before both are given.
        Task<> command = manager.ClearAppData();
        WaitForDialog("Clear app data options");
        Click(Window, "Clear");
        Click(WaitForDialog("Confirm clear data"), "Yes");
        Await(std::move(command));
    }
    void ImportEverything(const std::filesystem::path& file) {
        // The file is picked before the options show, because its content decides which parts can
        // be chosen. An "Import errors" message is not answered, so this suits only imports that
        // have nothing to report.
        Task<> command = manager.ImportAppData();
        AnswerFilePicker(file);
        WaitForDialog("Import app data options");
        Click(Window, "Import");
        Click(WaitForDialog("Confirm import"), "Yes");
        Await(std::move(command));
    }
    // These are the settings that the store keeps. Workspace.Settings() holds those of the open
    // window, and the two may differ.
    static const AppSettings& Stored() { return AppSettingsManager::AppManager().Settings(); }

    SettingsViewModel viewModel{Workspace};
    AppDataImportExportManager& manager = AppDataImportExportManager::For(Workspace);
};

TEST_F(AppDataTest, AnExportAFactoryResetAndAnImportBringEverythingBack) {
    auto& menu = Window.Add(new SettingsMenuButton(viewModel));
    Click(menu);
    // With nothing changed yet there is nothing to reset, so the menu leaves the entry out.
    EXPECT_FALSE(TryFind(Window, "Factory reset…"));
    PressKey(Window, Qt::Key_Escape);

    viewModel.Edit([&](AppSettings& settings) {
        settings.StartupOption = StartupOption::ShowFirstFileInSpecifiedFolder;
        settings.StartupFolder.Choose(StorageFolder::FromPath(Folder.Path()));
        settings.SavedSessionSettings.SlideshowInterval = 2;
        settings.SavedSessionSettings.LoopNextPrevious = true;
    });
    // Makes one of the two session values a default. The slideshow interval of 2 stays with the
    // window, while the store keeps 5, so the import later has to bring each value back to its own
    // place.
    viewModel.MakeDefault(SettingsGroup::LoopNextPrevious);

    Click(menu);
    Screenshot(Window, "settings-menu");
    Click(Window, "Export settings…");
    AnswerFilePicker(Folder / "saved.json");
    // The menu started the export and gives no task to await, so the file's appearance is the sign
    // that it was written.
    ASSERT_TRUE(WaitUntil([&] { return exists(Folder / "saved.json"); }));

    Click(menu);
    Click(Window, "Factory reset…");
    TakeMessage("Warning", "Yes");
    // The complement of an empty flag set is every group, so this waits until no group is left to
    // reset.
    ASSERT_TRUE(WaitUntil([&] { return !viewModel.CanReset(~SettingsGroups()); }));
    Await(AppSettingsManager::AppManager().SaveIfNeeded());

    Click(menu);
    Click(Window, "Import settings…");
    AnswerFilePicker(Folder / "saved.json");
    ASSERT_TRUE(WaitUntil([&] { return Workspace.Settings().SlideshowInterval == 2; }));
    EXPECT_EQ(Stored().SavedSessionSettings.SlideshowInterval, 5) << "It was this window's alone.";
    EXPECT_TRUE(Stored().SavedSessionSettings.LoopNextPrevious);
    EXPECT_TRUE(Workspace.Settings().LoopNextPrevious);
    Await(AppSettingsManager::AppManager().SaveIfNeeded());
    // The lookup gets a token and no item, so it succeeds only if the import left a token that the
    // access list can resolve.
    const StorageFolderPtr folder = Await(GetRememberedFolder({.Token = Stored().StartupFolder.Token, .Item = {}}));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Path(), Folder.Path());
}

TEST_F(AppDataTest, TextThatHoldsNoSettingsChangesNothing) {
    viewModel.Edit([](AppSettings& settings) { settings.AutoPlayOnStartup = true; });
    // The first five fail by their form. A value of the wrong type, such as a list for
    // StartupOption, makes the whole text fail and does not fall back to a default. "{}" is well
    // formed and lacks only the settings, so it has a message of its own.
    const std::pair<const char*, const char*> cases[] = {
        {"", "The file format is incorrect. "},
        {"null", "The file format is incorrect. "},
        {"[1]", "The file format is incorrect. "},
        {"{\"AppSettings\": {", "The file format is incorrect. "},
        {R"({"AppSettings": {"StartupOption": []}})", "The file format is incorrect. "},
        {"{}", "The data did not contain app settings. "},
    };
    for (const auto& [text, message] : cases) {
        const AppSettingsImportResult result = Await(ImportAppSettingsFromString(text));
        EXPECT_EQ(result.Result, AppSettingsImportResultType::Failure) << text;
        EXPECT_EQ(result.ErrorMessages, QStringList{message}) << text;
    }
    // The edit made before the failed imports must have survived all of them.
    EXPECT_TRUE(viewModel.Settings().AutoPlayOnStartup);
}

TEST_F(AppDataTest, AnImportRepairsValuesAndNamesWhatItCannotFind) {
    const Task<> import = manager.ImportSettings();
    AnswerFilePicker(Folder.Write("other.json", R"({
        "AppSettings": {"DefaultExportFolderToken": "foreign", "SavedSessionSettings": {"SlideshowInterval": -1}},
        "AppSettingsExtra": {"DefaultExportFolderPath": "/no/folder", "StartupFolderPath": "/not/in/use"},
        "CurrentSessionSettings": {"KeepZoom": true},
        "CurrentSessionSettingsExtra": {"DisplayColorProfileFilePath": "/no/old.icc"}})"));

    const QStringList lines = TakeMessage("Warning").split('\n');
    // A heading and two losses. The startup folder's path does not exist either, but the file sets
    // no startup option that would use it, so it gets no line.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("Failed to load the default export folder /no/folder. Either the folder"));
    EXPECT_TRUE(lines[2].startsWith("Failed to load the display profile file /no/old.icc. Either the file"));
    // An interval of -1 is raised to the minimum, and no line of the warning mentions it.
    EXPECT_EQ(Stored().SavedSessionSettings.SlideshowInterval, SessionSettings::MinSlideshowInterval);
    EXPECT_FALSE(Stored().DefaultExportFolder.HasValue());
    EXPECT_FALSE(Workspace.Settings().KeepZoom);
}

TEST_F(AppDataTest, OnlyTheChosenPartsAreExportedClearedAndImported) {
    AppStoredDataManager& lists = AppStoredDataManager::AppManager();
    const auto quickAccessCount = [&] { return Await(lists.GetAppStoredData()).QuickAccessItems->size(); };
    Await(lists.EnsureLoaded());
    // Puts one entry into the quick access list, which the test then follows through the file: 1
    // exported, 0 after clearing, 1 after the import.
    lists.QuickAccessItems().AddItems(
        {{.ItemType = QuickAccessItemType::Folder, .Folder = StorageFolder::FromPath(Folder.Path())}});
    viewModel.Edit([](AppSettings& settings) { settings.AutoPlayOnStartup = true; });

    Task<> command = manager.ExportAppData();
    // The parts start out ticked, so this click takes the settings out of the export.
    Click(WaitForDialog("Export app data options"), "Settings");
    Enter(Find<QLineEdit>(Window), "../outside");
    // Enter with a bad name must leave the dialog open, with the reason shown in it.
    ASSERT_TRUE(Workspace.CurrentlyOpenDialog());
    EXPECT_TRUE(ShowsText(Window, "A file name cannot contain any of  / \\ : * ? \" < > |"));
    // With ".json" after them, bare dots would make a hidden file.
    Enter(Find<QLineEdit>(Window), ".");
    ASSERT_TRUE(Workspace.CurrentlyOpenDialog());
    EXPECT_TRUE(ShowsText(Window, "The names \".\" and \"..\" stand for folders."));
    Screenshot(Window, "app-data-export");
    // A blank name is accepted and stands for the default one, which is why the file read below is
    // vistaloom-app-data.json.
    Enter(Find<QLineEdit>(Window), " ");
    AnswerFilePicker(Folder.Path());
    Await(command);
    const Json document = ReadJson("vistaloom-app-data.json");
    // A part that was not chosen is written as null and not left out. The export profiles are null
    // as well, since this test never adds their part.
    EXPECT_TRUE(document.at("Settings").is_null());
    EXPECT_TRUE(document.at("ExportProfilesData").is_null());
    EXPECT_EQ(document.at("AppStoredData").at("QuickAccessItems").size(), 1U);
    EXPECT_TRUE(document.at("AppStoredData").at("RecentFiles").is_array());

    command = manager.ClearAppData();
    Click(WaitForDialog("Clear app data options"), "Settings");
    Click(Window, "Clear");
    // The confirmation names exactly the lists that will go, and the settings are not among them.
    EXPECT_TRUE(TakeMessage("Confirm clear data", "Yes").contains("\n\nQuick access list\nRecent files\n\n"));
    Await(command);
    EXPECT_EQ(quickAccessCount(), 0U);
    EXPECT_TRUE(Stored().AutoPlayOnStartup);

    command = manager.ImportAppData();
    AnswerFilePicker(Folder / "vistaloom-app-data.json");
    // The file has null for the settings, so that part cannot be ticked.
    EXPECT_FALSE(Find(WaitForDialog("Import app data options"), "Settings").isEnabled());
    Screenshot(Window, "app-data-import");
    Click(Window, "Import");
    TakeMessage("Confirm import", "Yes");
    Await(command);
    EXPECT_EQ(quickAccessCount(), 1U);

    manager.ExportAppData();
    // The choice made in the first export is remembered: the box is still unticked when the dialog
    // opens again.
    EXPECT_FALSE(Find(WaitForDialog("Export app data options"), "Settings").isChecked());
}

TEST_F(AppDataTest, AStoreThatFailsIsReportedAndCostsNeitherTheOldBackupNorTheOtherParts) {
    // The body has no co_await or co_return, so this is a plain function and not a coroutine. It
    // throws as soon as it is called, before there is a task, and the caller must handle that too.
    const auto fail = [](AppDataTransferPtr) -> Task<> { throw std::runtime_error("It broke."); };
    // Goes to the front so that it fails before the settings get their turn. The list of parts is
    // shared by the whole process, so the test takes the entry out again at its end.
    AppDataParts().insert(AppDataParts().begin(), {"Broken", fail, [](const Json&) { return true; }, fail, {}});
    const std::string backup = R"({"Settings": {"AppSettings": {"AutoPlayOnStartup": true}}})";
    const std::filesystem::path file = Folder.Write("vistaloom-app-data.json", backup);

    manager.ExportAppData();
    Click(WaitForDialog("Export app data options"), "Save to");
    AnswerFilePicker(Folder.Path());
    TakeMessage("Warning", "Yes");
    EXPECT_EQ(TakeMessage("Error"), "Failed to export the app data: It broke.");
    // The user agreed to overwrite, yet the old backup must stay until a complete new one is ready
    // to take its place.
    EXPECT_EQ(Folder.Read(file), backup);

    manager.ImportAppData();
    AnswerFilePicker(file);
    Click(WaitForDialog("Import app data options"), "Import");
    TakeMessage("Confirm import", "Yes");
    EXPECT_EQ(TakeMessage("Import errors"),
              "The following errors occurred.\n\nBroken could not be imported: It broke.");
    // The broken part came first, so this value shows that the import went on to the settings
    // after the failure.
    EXPECT_TRUE(Stored().AutoPlayOnStartup);

    manager.ImportAppData();
    AnswerFilePicker(Folder.Write("lists.json", R"({"AppStoredData": {"RecentFiles": 3}})"));
    // A number where a list belongs is found while the file is read, so the error comes right
    // after the picker and no options are shown.
    EXPECT_TRUE(TakeMessage("Import errors").endsWith("File format not correct."));
    AppDataParts().erase(AppDataParts().begin());
}

TEST_F(AppDataTest, AnExportToAFullOrReadOnlyDiskSaysWhyAndKeepsTheEarlierFile) {
    const std::string earlier = R"({"Settings": null})";
    const auto writeEarlier = [&](const SmallFileSystem& disk) {
        std::ofstream(disk / "vistaloom-app-data.json") << earlier;
    };
    // Runs the same steps on a full disk and on a read-only one. The earlier file has to be
    // written through the callback, before the disk begins to refuse.
    ForEachRefusingDisk(64 << 10, writeEarlier, [&](const SmallFileSystem& disk, bool isReadOnly) {
        const QString reason =
            isReadOnly ? ExportCommonMessages::ReadOnlyFileErrorMessage : ExportCommonMessages::DiskFullErrorMessage;

        Task<> command = manager.ExportAppData();
        Click(WaitForDialog("Export app data options"), "Save to");
        AnswerFilePicker(disk.Path());
        // The app data export asks for a folder and makes up the path itself, so the overwrite
        // question is its own. The settings export below gets the whole path from the picker and
        // shows no such warning.
        TakeMessage("Warning", "Yes");
        EXPECT_EQ(TakeMessage("Error"), "Failed to export the app data. " + reason);
        Await(std::move(command));

        command = manager.ExportSettings();
        AnswerFilePicker(disk / "vistaloom-app-data.json");
        // Both exports give the same reason for the same disk and differ only in the sentence
        // before it.
        EXPECT_EQ(TakeMessage("Error"), "Failed to write the file. " + reason);
        Await(std::move(command));

        // A new file, which only its folder can refuse.
        const QString newReason =
            isReadOnly ? ExportCommonMessages::ReadOnlyFolderErrorMessage : ExportCommonMessages::DiskFullErrorMessage;
        command = manager.ExportSettings();
        AnswerFilePicker(disk / "vistaloom-settings.json");
        EXPECT_EQ(TakeMessage("Error"), "Failed to write the file. " + newReason);
        Await(std::move(command));
        command = manager.ExportAppData();
        WaitForDialog("Export app data options");
        Enter(Find<QLineEdit>(Window), "new-app-data");
        AnswerFilePicker(disk.Path());
        // No file has this name yet, so the error follows the picker without a warning in between.
        EXPECT_EQ(TakeMessage("Error"), "Failed to export the app data. " + newReason);
        Await(std::move(command));
        std::ifstream kept(disk / "vistaloom-app-data.json");
        // Two of the four failed exports aimed at this very file, and its text must be unchanged
        // after them.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), earlier);
    });
}

TEST_F(AppDataTest, AnExportOfALibraryThatCouldNotBeReadFailsAndWritesNothing) {
    AddSavedEffectsAppDataPart();
    // A link to itself: there is a file, and no one can read it, root included.
    std::filesystem::create_directories(AppFolders::LocalData());
    // The link must be there before the library is first read, since the outcome of that read is
    // what the export reports. Its relative target is looked up in the link's own folder and so
    // leads back to the link.
    std::filesystem::create_symlink("saved-effects.json", AppFolders::LocalData() / "saved-effects.json");
    const std::string earlier = R"({"Settings": null})";
    const std::filesystem::path file = Folder.Write("vistaloom-app-data.json", earlier);

    manager.ExportAppData();
    Click(WaitForDialog("Export app data options"), "Save to");
    AnswerFilePicker(Folder.Path());
    TakeMessage("Warning", "Yes");
    // The message names the part and the cause. Exporting an empty library in its place would look
    // like a good backup.
    EXPECT_EQ(TakeMessage("Error"), "Failed to export the app data: Saved effect groups: the stored data could not be "
                                    "read, so it cannot be exported.");
    EXPECT_EQ(Folder.Read(file), earlier);
    // With saving blocked, the empty list in memory cannot replace the library that could not be
    // read.
    EXPECT_TRUE(SavedEffectsManager::AppManager().IsSavingBlocked());
}

TEST_F(AppDataTest, AnExportThatFailsLeavesTheEarlierOneWithItsMasks) {
    AddSavedEffectsAppDataPart();
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    const GroupedSavedEffectPtr dodge = SavedGroup("Dodge", QByteArray(5000, 'd'));
    ASSERT_TRUE(Await(store.AddSavedEffect(dodge)).IsChanged());
    ExportEverything("backup");
    const std::string earlier = Folder.Read("backup.json");
    // Digs the path of the exported mask out of the document, to see later whether that very file
    // is still there.
    const std::filesystem::path mask = ReadJson("backup.json")
                                           .at("SavedEffectsData")
                                           .at("SavedEffectList")[0]["EffectList"][0]["EffectMask"]["Layers"][0]
                                           .at("DataFilePath")
                                           .get<std::string>();
    ASSERT_TRUE(exists(mask));

    // The library moves on, and the next export fails after its groups.
    ASSERT_TRUE(Await(store.RemoveSavedEffect(store.GetSavedEffectList()[0])).IsChanged());
    ASSERT_TRUE(Await(store.AddSavedEffect(SavedGroup("Burn", QByteArray(5000, 'b')))).IsChanged());
    const auto fail = [](AppDataTransferPtr) -> Task<> { throw std::runtime_error("It broke."); };
    // Added at the end, so the groups have already been exported when this part throws.
    AppDataParts().push_back({"Broken", fail, [](const Json&) { return true; }, fail, {}});
    Task<> command = manager.ExportAppData();
    WaitForDialog("Export app data options");
    Enter(Find<QLineEdit>(Window), "backup");
    AnswerFilePicker(Folder.Path());
    TakeMessage("Warning", "Yes");
    EXPECT_EQ(TakeMessage("Error"), "Failed to export the app data: It broke.");
    Await(std::move(command));
    // The old document still points to the old mask, so the two are of use only together. Stale
    // masks may go only after the new document has taken the old one's place.
    EXPECT_EQ(Folder.Read("backup.json"), earlier);
    EXPECT_TRUE(exists(mask)) << "the earlier export still needs it";
    // Takes out the broken part first and then the saved effects, in the reverse order of adding.
    AppDataParts().pop_back();
    AppDataParts().pop_back();
}

TEST_F(AppDataTest, AnExportOfAMaskThatCouldNotBeReadFailsAndWritesNothing) {
    AddSavedEffectsAppDataPart();
    // An earlier run saved the group, and its mask file can no longer be read.
    std::filesystem::path mask;
    {
        // This manager lives only in the inner block. The application's own manager then reads the
        // group from disk, as it would in a later run.
        SavedEffectsManager earlier;
        ASSERT_TRUE(Await(earlier.AddSavedEffect(SavedGroup("Dodge", QByteArray(5000, 'd')))).IsChanged());
        mask = earlier.GetSavedEffectList()[0]->EffectList[0]->EffectMask->Layers[0].DataFile.Path();
    }
    ASSERT_TRUE(std::filesystem::remove(mask));
    // The link has the mask's name and points to itself, so the entry exists in the folder but
    // opening it fails.
    std::filesystem::create_symlink(mask.filename(), mask);

    manager.ExportAppData();
    Click(WaitForDialog("Export app data options"), "Save to");
    AnswerFilePicker(Folder.Path());
    // No earlier export lies in the folder, so the error comes without an overwrite warning. It
    // gives the path of the mask, which tells the user what to look for.
    EXPECT_EQ(TakeMessage("Error"), "Failed to export the app data: Saved effect groups: the mask data in " +
                                        ToDisplayText(mask) + " cannot be read.");
    EXPECT_FALSE(exists(Folder / "vistaloom-app-data.json"));
    AppDataParts().pop_back();
}

// An export removes what only the earlier export of its name used, and only while it is as an export wrote it: a file
// of the user's under such a name and a mask that the user wrote over stay, and so do the masks of another export
// beside.
TEST_F(AppDataTest, AnExportRemovesOnlyTheStaleMasksThatAnExportWrote) {
    AddSavedEffectsAppDataPart();
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    const QByteArray dodge(5000, 'd');
    const QByteArray burn(5000, 'b');
    const QByteArray smudge(5000, 's');
    // All three groups have the same name and differ only in their mask bytes, so the masks are
    // told apart by content.
    for (const QByteArray& bytes : {dodge, burn, smudge})
        ASSERT_TRUE(Await(store.AddSavedEffect(SavedGroup("Masked", bytes))).IsChanged());
    ExportEverything("backup");
    // This name begins with the other export's name, so a cleanup that matched on "backup" alone
    // would also remove these masks.
    ExportEverything("backup~2");
    const auto maskOf = [&](const char* name, const QByteArray& bytes) {
        // The name of an exported mask follows from the export's name and the bytes, so the test
        // can work it out without reading the document.
        return Folder / AutoGeneratedAssetFiles::FileName(name, bytes);
    };
    ASSERT_TRUE(exists(maskOf("backup", dodge)) && exists(maskOf("backup", burn)));
    // After this the content no longer fits the name that was made from it, which is how a changed
    // mask can be recognised.
    Folder.Write(maskOf("backup", burn), "mine");
    // Has the beginning of an exported mask's name, but no export wrote it.
    const std::filesystem::path users = Folder.Write("backup~auto~OLD.qlvbin", "old");

    // Index 0 twice takes out dodge and then burn, because the list moves up after the first
    // removal. Only smudge is left for the next export.
    ASSERT_TRUE(Await(store.RemoveSavedEffect(store.GetSavedEffectList()[0])).IsChanged());
    ASSERT_TRUE(Await(store.RemoveSavedEffect(store.GetSavedEffectList()[0])).IsChanged());
    Task<> command = manager.ExportAppData();
    WaitForDialog("Export app data options");
    Enter(Find<QLineEdit>(Window), "backup");
    AnswerFilePicker(Folder.Path());
    TakeMessage("Warning", "Yes");
    Await(std::move(command));
    // Dodge is unused and unchanged, so it goes. Burn is unused too but was written over, smudge
    // is still in use, and the last mask belongs to the other export.
    EXPECT_FALSE(exists(maskOf("backup", dodge)));
    EXPECT_EQ(Folder.Read(maskOf("backup", burn)), "mine");
    EXPECT_EQ(Folder.Read(users), "old");
    EXPECT_TRUE(exists(maskOf("backup", smudge)));
    EXPECT_TRUE(exists(maskOf("backup~2", dodge)));
    AppDataParts().pop_back();
}

TEST_F(AppDataTest, AnExportAClearAndAnImportBringTheGroupsBackWithTheirMasks) {
    AddSavedEffectsAppDataPart();
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    ASSERT_TRUE(Await(store.AddSavedEffect(SavedGroup("Dodge", QByteArray(5000, 'd')))).IsChanged());
    ASSERT_TRUE(Await(store.AddSavedEffect(SavedGroup("Burn", QByteArray(5000, 'b')))).IsChanged());
    ExportEverything("backup");
    const Json document = ReadJson("backup.json");
    const Json& list = document.at("SavedEffectsData").at("SavedEffectList");
    ASSERT_EQ(list.size(), 2U);
    const std::filesystem::path exported =
        list[0]["EffectList"][0]["EffectMask"]["Layers"][0]["DataFilePath"].get<std::string>();
    // Masks lie beside the document under names that begin with the export's own, which keeps the
    // exports in one folder apart.
    EXPECT_EQ(exported.parent_path(), Folder.Path());
    EXPECT_TRUE(exported.filename().string().starts_with("backup~auto~"));
    // The document refers to masks by path. The tokens of this installation are not passed on.
    EXPECT_TRUE(document.at("SavedEffectsData").at("StoredFileTokens").is_null());

    ClearEverything();
    EXPECT_TRUE(store.GetSavedEffectList().empty());
    // Clearing must delete the mask files as well as the list, otherwise the count after the
    // import could be met by leftovers.
    EXPECT_THAT(SavedEffectFiles(), testing::IsEmpty());

    ImportEverything(Folder / "backup.json");
    const GroupedSavedEffectList& imported = store.GetSavedEffectList();
    ASSERT_EQ(imported.size(), 2U);
    EXPECT_EQ(imported[1]->Name, "Burn");
    // Comparing the bytes shows that each group got its own mask back and that the two were not
    // swapped.
    EXPECT_EQ(MaskBytesOf(imported[0]), QByteArray(5000, 'd'));
    EXPECT_EQ(MaskBytesOf(imported[1]), QByteArray(5000, 'b'));
    EXPECT_EQ(SavedEffectFiles().size(), 2U);
    AppDataParts().pop_back();
}

// The library of an app-data file is read by the library's own reader as the parser goes: a group far beyond the
// bounds, by its effects or by its name, costs no memory, and the import names it. Names are cut only in the library:
// a long profile name beside it comes in whole.
TEST_F(AppDataTest, ALibraryBeyondTheBoundsOfAGroupFileIsNotImported) {
    AddExportProfilesAppDataPart();
    AddSavedEffectsAppDataPart();
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    // A group that was there before, to show that a refused import neither adds to the library nor
    // empties it.
    ASSERT_TRUE(Await(store.AddSavedEffect(SavedGroup("Kept"))).IsChanged());
    const GroupedSavedEffectList before = store.GetSavedEffectList();
    Await(ExportProfilesManager::AppManager().EnsureLoaded());
    const QString profileName(5'000, 'p');
    const std::string profiles = WriteJson(WriteExportProfileListFile({ExportProfileNamed(profileName)})).toStdString();
    struct Case {
        // A function and not a text, so that the huge string exists only while its own case writes
        // the file.
        std::function<std::string()> Huge;
        QString Told;
    };
    // The cases go over the bounds by 400,000 effects, by a name of 60 million characters, and by
    // one effect too many after 200 groups at the limit. The message shortens the long name to 60
    // characters and an ellipsis.
    const std::vector<Case> cases{
        {[] { return GroupFileText("Huge", 400'000); }, "'Huge'"},
        {[] { return GroupFileText(QString(60'000'000, 'n'), 1); }, "'" + QString(60, 'n') + QChar(0x2026) + "'"},
        // Groups in bounds, which the import would make into records, before the one beyond them.
        {[] {
             std::string many;
             for (int i = 0; i < 200; ++i)
                 many += GroupFileText(QString("In bounds %1").arg(i), SavedEffectFileBounds::MaxEffectsInGroup) + ",";
             return many + GroupFileText("Last", SavedEffectFileBounds::MaxEffectsInGroup + 1);
         },
         "'Last'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Told.toStdString());
        // One group in bounds beside one beyond them: nothing of the library is taken.
        const std::filesystem::path file =
            Folder.Write("huge.json", R"({"SavedEffectsData": {"SavedEffectList": [)" +
                                          WriteJson(SavedGroup("Small")->ToJson()).toStdString() + "," + c.Huge() +
                                          R"(]}, "ExportProfilesData": )" + profiles + "}");
        // Used only by the memory checks, which are left out under the address sanitizer because
        // its own bookkeeping adds to the resident memory.
        [[maybe_unused]] const std::uintmax_t size = file_size(file);

        Task<> command = manager.ImportAppData();
        // The order matters. Memory freed after building the text goes back to the system first,
        // since the import could otherwise reuse it without raising the peak; then the peak is
        // reset and the start value taken.
        SystemMemory::ReleaseFreed();
        ResetPeakResident();
        const std::uint64_t atStart = PeakResident();
        // The kernel counts each thread's pages in batches, so that a peak may read a little below the start.
        [[maybe_unused]] const auto grown = [atStart] { return std::max(PeakResident(), atStart) - atStart; };
        AnswerFilePicker(file);
        WaitForDialog("Import app data options");
#if !__has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
        // By the time the options show, the file has been parsed. Holding its text in memory would
        // already exceed a quarter of its size.
        EXPECT_LT(grown(), size / 4) << "while the options show, of a file of " << size << " bytes";
#endif
        Click(WaitForDialog("Import app data options"), "Import");
        TakeMessage("Confirm import", "Yes");
        // One group beyond the bounds turns down the whole library, so the count is 1 in each
        // case, even where 200 good groups come before it.
        EXPECT_EQ(TakeMessage("Import errors"), "The following errors occurred.\n\nSaved effect groups could not be "
                                                "imported: 1 group in it is beyond what your saved effects may hold, "
                                                "so that the library would not list them: " +
                                                    c.Told + ".");
        Await(std::move(command));
#if !__has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
        // Measured again from the same start, so the limit also covers the import itself.
        EXPECT_LT(grown(), size / 4) << "of a file of " << size << " bytes";
#endif
        EXPECT_EQ(store.GetSavedEffectList(), before);
        const auto& imported = ExportProfilesManager::AppManager().GetExportProfileList();
        // The profiles come in although the library beside them is refused. They are imported in
        // each round and the count stays at 1, so the same profile is not added twice.
        ASSERT_EQ(imported.size(), 1U);
        EXPECT_EQ(imported[0]->Name, profileName);
    }
    AppDataParts().pop_back();
    AppDataParts().pop_back();
}

// A file larger than an import reads is refused before it is read, and the user hears why.
TEST_F(AppDataTest, AFileOverTheSizeThatAnImportTakesSaysSo) {
    const std::filesystem::path large = Folder.Write("large.json", "{}");
    // One byte over the limit: 268,435,457. Resizing sets the length without writing any data from
    // here, so the test need not build a text of that size.
    std::filesystem::resize_file(large, (256 << 20) + 1);
    const QString tooLarge = "Failed to read the file: it is larger than 256 MiB, the most that an import takes.";
    Task<> settings = manager.ImportSettings();
    AnswerFilePicker(large);
    EXPECT_EQ(TakeMessage("Error"), tooLarge);
    Await(std::move(settings));

    Task<> appData = manager.ImportAppData();
    AnswerFilePicker(large);
    // The same reason appears in the app data import's own list of errors, and in both imports
    // before any options show.
    EXPECT_EQ(TakeMessage("Import errors"), "The following errors occurred.\n\n" + tooLarge);
    Await(std::move(appData));
}

TEST_F(AppDataTest, ACancelThatComesOnceTheLibraryIsImportedNamesWhatWasImported) {
    AddSavedEffectsAppDataPart();
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    const std::string list = "[" + WriteJson(SavedGroup("Warm")->ToJson()).toStdString() + "," +
                             WriteJson(SavedGroup("Cold")->ToJson()).toStdString() + "]";
    const std::filesystem::path file =
        Folder.Write("looks.json", R"({"SavedEffectsData": {"SavedEffectList": )" + list + "}}");
    // Cancel is pressed as the library has taken the groups and is writing them.
    bool wasCanceled = false;
    const QMetaObject::Connection late = QObject::connect(&store, &SavedEffectsManager::SavedEffectListChanged, [&] {
        // The size is tested first, so the flag is set only once both groups are in. The exchange
        // then lets a single click through, even if the signal comes again.
        if (store.GetSavedEffectList().size() == 2 && !std::exchange(wasCanceled, true))
            Click(WaitForDialog("Importing"), "Cancel");
    });

    Task<> command = manager.ImportAppData();
    AnswerFilePicker(file);
    Click(WaitForDialog("Import app data options"), "Import");
    TakeMessage("Confirm import", "Yes");
    // The title is the one used for errors, but the text speaks of warnings: the cancel came too
    // late to undo this part, so the user is told what has stayed.
    EXPECT_EQ(TakeMessage("Import errors"),
              "The following warnings occurred.\n\nThese were already imported when you pressed Cancel: Saved effect "
              "groups.");
    Await(std::move(command));
    // The handler refers to local variables and the store outlives this test, so the connection
    // must not remain.
    QObject::disconnect(late);
    EXPECT_TRUE(wasCanceled);
    EXPECT_EQ(store.GetSavedEffectList().size(), 2U);
    AppDataParts().pop_back();
}

TEST_F(AppDataTest, TheChooserListsTheLibraryInItsOrder) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    auto& row = Window.Add(new InitialEffectRow(viewModel));
    Click(row, "Choose");
    Screenshot(Window, "initial-effect-none");
    const auto showsNotice = [&] {
        const auto labels = Window.findChildren<QLabel*>();
        // Only visible labels count, as a hidden notice would otherwise pass for a shown one.
        return std::ranges::any_of(labels, [](const QLabel* label) {
            return label->isVisible() && label->text().startsWith("There are no saved effects yet.");
        });
    };
    EXPECT_TRUE(WaitUntil(showsNotice));
    // Closes the empty chooser, so that the next click opens it again with the groups that have
    // been added since.
    PressKey(Window, Qt::Key_Escape);

    // Two groups share the name "Warm", so the chooser has to cope with duplicates. "Cool" occurs
    // once and can be found by its text without doubt.
    for (const char* name : {"Warm", "Cool", "Warm"})
        ASSERT_TRUE(Await(store.AddSavedEffect(SavedGroup(name, QByteArray(5000, 'x')))).IsChanged());
    Click(row, "Choose");
    ASSERT_TRUE(WaitUntil([&] { return TryFind(Window, "Cool"); }));
    Screenshot(Window, "initial-effect-chooser");
    Click(Window, "Cool");
    // The setting keeps the name of the chosen group, and it changes for this window.
    EXPECT_EQ(Workspace.Settings().EffectsSettings.InitialEffect, "Cool");
}

TEST_F(AppDataTest, AnExportAClearAndAnImportBringTheProfilesAndTheDefaultPatternBack) {
    AddExportProfilesAppDataPart();
    ExportProfilesManager& store = ExportProfilesManager::AppManager();
    Await(store.EnsureLoaded());
    ASSERT_TRUE(store.AddExportProfileList({ExportProfileNamed("Web"), ExportProfileNamed("Print")}));
    ExportRenameProfile pattern;
    pattern.AddPrefix = ExportRenameAffixOption::Counter;
    store.SetDefaultRenameProfile(pattern);
    // Saves before the export, so the round trip starts from profiles and a pattern that are
    // already on disk.
    ASSERT_TRUE(Await(store.SaveIfNeeded()));

    ExportEverything("backup");
    const Json part = ReadJson("backup.json").at("ExportProfilesData");
    EXPECT_EQ(part.at("ExportProfileList").size(), 2U);
    EXPECT_TRUE(part.at("StoredFileTokens").is_null());
    // The option is written as its number, 4 for Counter. Renumbering the enum would change the
    // meaning of files exported earlier.
    EXPECT_EQ(part.at("DefaultRenameProfile").at("AddPrefix"), 4);

    ClearEverything();
    EXPECT_TRUE(store.GetExportProfileList().empty());
    // Clearing the profiles also takes away the default rename pattern, so what is found after the
    // import can only come from the file.
    EXPECT_FALSE(store.DefaultRenameProfile());

    ImportEverything(Folder / "backup.json");
    ASSERT_EQ(store.GetExportProfileList().size(), 2U);
    EXPECT_EQ(store.GetExportProfileList()[1]->Name, "Print");
    EXPECT_EQ(store.GetExportProfileList()[1]->ExportFormat, CustomExportImageFormat::Png);
    ASSERT_TRUE(store.DefaultRenameProfile());
    EXPECT_TRUE(store.DefaultRenameProfile()->IsEqualTo(pattern));
    // The settings hold a text that describes the pattern, so the import has to bring this text in
    // line as well as the store's own pattern.
    EXPECT_EQ(Stored().DefaultExportRenameProfile, "Add counter prefix, text suffix");
    AppDataParts().pop_back();
}

TEST_F(AppDataTest, TheDefaultProfileIsChosenFromTheStoreAndFollowsIt) {
    ExportProfilesManager& store = ExportProfilesManager::AppManager();
    auto& row = Window.Add(new DefaultExportProfileRow(viewModel));
    Click(row, "Choose");
    const auto showsNotice = [&] {
        const auto labels = Window.findChildren<QLabel*>();
        return std::ranges::any_of(labels, [](const QLabel* label) {
            return label->isVisible() && label->text().startsWith("There are no export profiles yet.");
        });
    };
    EXPECT_TRUE(WaitUntil(showsNotice));
    PressKey(Window, Qt::Key_Escape);

    const ExportProfilePtr web = ExportProfileNamed("Web");
    // The unnamed profile stands beside the named ones, as the setting refers to a profile by its
    // name.
    ASSERT_TRUE(store.AddExportProfileList({ExportProfileNamed("Print"), web, ExportProfileNamed("")}));
    Click(row, "Choose");
    ASSERT_TRUE(WaitUntil([&] { return TryFind(Window, "Web"); }));
    Screenshot(Window, "default-export-profile-chooser");
    Click(Window, "Web");
    EXPECT_EQ(Stored().DefaultExportProfile, "Web");

    // A new name takes the setting along; a list without the profile clears it.
    auto renamed = web->Clone();
    // The change is made on a clone, because the store still holds the old object and needs it to
    // find the entry to replace.
    renamed->Name = "Web, small";
    ASSERT_TRUE(store.ReplaceExportProfile(renamed, web, false));
    EXPECT_EQ(Stored().DefaultExportProfile, "Web, small");
    // The name is given in lower case, and the lookup still finds "Web, small".
    ASSERT_TRUE(store.RemoveExportProfile(store.FindExportProfileByName("web, small")));
    EXPECT_TRUE(Stored().DefaultExportProfile.isEmpty());
}

/// A "settings.json" that no one can read, root included, there before the workspace loads the settings. The
/// settings are loaded once a process, so this needs a process of its own, as each test has under CTest.
struct UnreadableSettingsFile {
    UnreadableSettingsFile() {
        // Once the settings are loaded, a link would have no effect on them, so nothing is set up
        // and the test skips itself.
        if (AppSettingsManager::AppManager().HasLoaded())
            return;
        CreatePrivateFolder(file.parent_path());
        create_symlink(file, file);
        isArranged = true;
    }
    ~UnreadableSettingsFile() {
        // Removes the link only if it was made here, so that a real settings file is left alone.
        if (isArranged)
            std::filesystem::remove(file);
    }

    const std::filesystem::path file = AppFolders::LocalData() / "settings.json";
    bool isArranged = false;
};

// The order of the bases matters: they are constructed from left to right, so the link is in place
// before the workspace loads the settings, and it is removed only after the workspace is gone.
class UnreadableSettingsTest : public UnreadableSettingsFile, public AppDataTest {};

TEST_F(UnreadableSettingsTest, NeitherExportPassesTheDefaultsOffAsTheSettings) {
    if (!isArranged)
        GTEST_SKIP() << "The settings were loaded earlier in this process.";
    // Confirms the starting point. The settings in memory are now mere defaults, which an export
    // must not present as the user's own.
    ASSERT_TRUE(AppSettingsManager::AppManager().IsSavingBlocked());
    const std::string earlier = R"({"Settings": null})";
    const std::filesystem::path settingsFile = Folder / "vistaloom-settings.json";
    const std::filesystem::path appDataFile = Folder.Write("vistaloom-app-data.json", earlier);
    const QString reason = "Settings: the stored data could not be read, so it cannot be exported.";

    manager.ExportSettings();
    AnswerFilePicker(settingsFile);
    EXPECT_EQ(TakeMessage("Error"), "Failed to export the settings. " + reason);
    // The export must refuse before it creates the chosen file, or an empty one would remain.
    EXPECT_FALSE(std::filesystem::exists(settingsFile));

    manager.ExportAppData();
    Click(WaitForDialog("Export app data options"), "Save to");
    AnswerFilePicker(Folder.Path());
    TakeMessage("Warning", "Yes");
    // The reason is the same as for the settings export, and the earlier app data file keeps its
    // text although the user agreed to overwrite it.
    EXPECT_EQ(TakeMessage("Error"), "Failed to export the app data: " + reason);
    EXPECT_EQ(Folder.Read(appDataFile), earlier);
}

TEST(SettingsLoadErrorBar, ShowsUntilTheFileCanBeReadOrMayBeOverwritten) {
    const std::filesystem::path file = AppFolders::LocalData() / "settings.json";
    CreatePrivateFolder(file.parent_path());
    create_symlink(file, file); // Unreadable even for root.
    // The read has to fail before the bar is created, as that failure is what the bar reports.
    Await(AppSettingsManager::AppManager().EnsureLoaded());
    TestWindow window;
    auto& bar = window.Add(new SettingsLoadErrorBar(window.UI, window));
    const QList<QAbstractButton*> buttons = bar.findChildren<QAbstractButton*>();

    Click(*buttons.first());
    // The last button becoming enabled marks the end of the first button's attempt. The file is
    // still unreadable, so the bar must remain.
    ASSERT_TRUE(WaitUntil([&] { return buttons.last()->isEnabled(); }));
    EXPECT_TRUE(bar.isVisible());
    Click(*buttons.last());
    // The last button asks for confirmation, and the bar goes away only after the yes.
    Click(window, "Yes");
    EXPECT_TRUE(WaitUntil([&] { return bar.isHidden(); }));
}

} // namespace
} // namespace Vistaloom
