// What the assembled program says of the writes of its stores that fail: on a full disk, and in a data folder that the
// user may not write to. Each store's failure is told with why; its list marks what its file does not hold; and the
// close names what would be lost, and lets the user close or keep the program open.
#include "AppShell/App.h"
#include "AppShell/ClosingNotice.h"
#include "AppShell/LaterStarts.h"
#include "AppShell/LostChangesRecord.h"
#include "AppShell/MainWindow.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/NumberBox.h"
#include "CoreDialogs/DialogBase.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"
#include "ExportPrintCommonComponents/ExportProfileFiles.h"
#include "Foundation/ProductVersionHelper.h"
#include "MainView/MainPage.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Export/ExportPanel.h"
#include "Platform/AppFolders.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/PathText.h"
#include "Session/PhotoSession.h"
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Lifecycle/AppSaveDataCombinedManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Program/TwiceTheScale.h"
#include "Support/Program/VirtualDisplay.h"
#include "Support/SmallFileSystem.h"
#include "Support/StalledFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/WithoutPrivileges.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

#include <csignal>
#include <map>

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

/// The end of the process, held back for as long as this lives: the test counts the ends that the program asks for.
class HeldProcessEnd {
public:
    HeldProcessEnd() : before(App::SetProcessEnd([](int) { ++ends; })) { ends = 0; }
    ~HeldProcessEnd() { App::SetProcessEnd(before); }
    HeldProcessEnd(const HeldProcessEnd&) = delete;
    HeldProcessEnd& operator=(const HeldProcessEnd&) = delete;
    int Count() const { return ends; }

private:
    static inline std::atomic<int> ends = 0;
    const App::ProcessEnd before;
};

namespace fs = std::filesystem;
using testing::HasSubstr;

fs::path DataFolder() {
    CreatePrivateFolder(AppFolders::LocalData());
    return AppFolders::LocalData();
}

/// The notice of what an end waits for, once it shows.
ClosingNotice* ShownClosingNotice() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* notice = qobject_cast<ClosingNotice*>(widget); notice && notice->isVisible())
            return notice;
    return nullptr;
}

/// All that the notice says, and whether it shows its sign beside it.
std::string TextOf(const ClosingNotice& notice) {
    std::string text;
    for (const QLabel* label : notice.findChildren<QLabel*>())
        text += label->text().toStdString() + '\n';
    return text;
}
bool ShowsItsSign(const ClosingNotice& notice) {
    return std::ranges::any_of(notice.findChildren<QLabel*>(),
                               [](const QLabel* label) { return !label->pixmap().isNull(); });
}

/// The hidden files of unfinished writes in `folder`.
int HiddenFilesIn(const fs::path& folder) {
    return static_cast<int>(std::ranges::count_if(fs::directory_iterator(folder), [](const fs::directory_entry& entry) {
        return entry.path().filename().native().starts_with(".vistaloom-");
    }));
}

/// A store of the program, with the title of its notices and the words that say its write failed.
struct StoreCase {
    QString Title;
    JsonStore* Store;
    std::string Unwritten;
};

std::vector<StoreCase> EveryStore() {
    return {
        {"Settings", &AppSettingsManager::AppManager(), "Your settings could not be written to disk."},
        {"Quick access and recent files", &AppStoredDataManager::AppManager(),
         "Your quick access list and recent files could not be written to disk."},
        {"Saved effects", &SavedEffectsManager::AppManager(), "Your saved effect groups could not be written to disk."},
        {"Export profiles", &ExportProfilesManager::AppManager(), "Your export profiles could not be written to disk."},
        {"Files and folders", &AppStorageItemAccessList::Instance(),
         "The list of the files and folders that you chose for the program could not be written to disk."},
    };
}

class StoreWritesInTheProgram : public testing::Test {
protected:
    StoreWritesInTheProgram() { folder.Write("img1.jpg", MakeJpeg({.Color = Qt::gray})); }
    /// What a test's end lost is not for the next test's start to tell of.
    ~StoreWritesInTheProgram() override {
        for (const fs::path& record : LostChangesRecord::Places()) {
            std::error_code ignored;
            fs::remove(record, ignored);
        }
    }

    /// Starts the program on a picture, and waits until every store has read its file.
    void Start() {
        app.emplace();
        Await(app->DoLaunch(CreateLaunchOptions({"img1.jpg"}, folder.Path())));
        window = app->Windows().front().get();
        window->resize(1200, 800);
        if (!WaitUntil([&] { return Workspace().Session().CurrentFile() != nullptr; }))
            throw std::runtime_error("The picture is not shown.");
        for (const StoreCase& store : EveryStore())
            Await(store.Store->EnsureLoaded());
        // The start's own writes are in place before the test refuses the next ones, and the start has told what it
        // had to: it does so once it has set the program's icon and written the version that runs.
        Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
        const AppSettingsManager& settings = AppSettingsManager::AppManager();
        if (!WaitUntil([&] {
                return !QApplication::windowIcon().isNull() && !settings.NeedsSavingOrIsSaving() &&
                       settings.Settings().PackageVersion == ProductVersionHelper::CurrentProductVersionString();
            }))
            throw std::runtime_error("The program does not finish starting.");
        Settle();
    }

    /// Every store's file of the data folder lies on `disk`.
    static void PutStoreFilesOn(const SmallFileSystem& disk) {
        DataFolder();
        for (const StoreCase& store : EveryStore())
            fs::create_symlink(disk / store.Store->FilePath().filename(), store.Store->FilePath());
    }

    /// A disk for the stores' files, and a full one for the record of the copy that a start makes of a damaged file.
    struct DisksWithARecordsDisk {
        SmallFileSystem Stores{512 << 10};
        SmallFileSystem Records{64 << 10};
    };

    /// Every store's file lies on `disks.Stores`, where the quick access list cannot be read, and the record of the
    /// copy that the start makes of it lies on `disks.Records`, which is full.
    static void PutStoreFilesAndDamagedListsOn(const DisksWithARecordsDisk& disks) {
        PutStoreFilesOn(disks.Stores);
        CommitFile(disks.Stores / "app-stored-data.json", "{ cut", NameCollisionOption::FailIfExists);
        disks.Records.Fill();
        fs::create_symlink(disks.Records / "record.json",
                           JsonStore::CopyRecordPath(AppStoredDataManager::AppManager().FilePath()));
    }

    CombinedWorkspace& Workspace() const { return window->Page().Workspace(); }
    DialogBase* OpenDialog() const { return qobject_cast<DialogBase*>(Workspace().CurrentlyOpenDialog()); }

    /// Waits for a dialog titled `title`, closing with OK the notices that come before it, which `told` keeps by
    /// their titles. Its message, or nothing when it does not come.
    std::optional<std::string> AwaitDialog(const QString& title) {
        std::optional<std::string> message;
        const bool shows = WaitUntil([&] {
            DialogBase* dialog = OpenDialog();
            if (!dialog)
                return false;
            if (dialog->Title() == title) {
                message = dialog->Message().toStdString();
                return true;
            }
            told[dialog->Title()].push_back(dialog->Message().toStdString());
            // A notice can go while the events settle before the click, as one that the close's question replaces
            // does: it is clicked only if it is still there.
            const QPointer<DialogBase> notice = dialog;
            Settle();
            if (notice)
                Click(Find(*notice, "OK"));
            return false;
        });
        return shows ? message : std::nullopt;
    }

    /// Closes the notice that shows, if one does, and keeps what it said in `told`.
    void CloseNotice() {
        if (DialogBase* dialog = OpenDialog()) {
            told[dialog->Title()].push_back(dialog->Message().toStdString());
            Click(*dialog, "OK");
        }
    }

    /// What the notice of a store's failed write says, with `reason` after the file's name.
    static std::string WriteNotice(const StoreCase& store, const std::string& reason) {
        return store.Unwritten + " Another try follows later. " + ToDisplayText(store.Store->FilePath()).toStdString() +
               ": " + reason;
    }

    /// A change to each store, each of which the program writes at once; the settings' through "Make default", as the
    /// user does it.
    void ChangeEveryStore() {
        Workspace().TogglePanel(PanelType::SettingsPanel, {});
        ASSERT_TRUE(WaitUntil([&] { return TryFind<NumberBox>(*window, "Time per picture"); }));
        Enter(Find<NumberBox>(*window, "Time per picture"), "2");
        ASSERT_TRUE(WaitUntil([&] { return TryFind(*window, "Make default"); }));
        Click(*window, "Make default");

        const StorageFilePtr picture = StorageFile::FromPath(folder / "img1.jpg");
        AppStoredDataManager::AppManager().QuickAccessItems().AddItem({.File = picture, .Folder = picture->Parent()});
        SavedEffectsManager::AppManager().AddSavedEffect(SavedGroup("Mine"));
        auto profile = std::make_shared<ExportProfile>();
        profile->Name = "Seaside web";
        ExportProfilesManager::AppManager().AddExportProfile(profile);
        ExportProfilesManager::AppManager().SaveIfNeeded();
        AppStorageItemAccessList::Instance().Add({StorageFolder::FromPath(folder.Path())});
    }

    /// Each store was told of once, with why: `reason`, after the file's name.
    void ExpectEveryStoreToldWith(const std::string& reason) {
        const auto allTold = [&] {
            CloseNotice();
            return std::ranges::all_of(EveryStore(), [&](const StoreCase& store) {
                return TimesTold(store.Title, WriteNotice(store, reason));
            });
        };
        EXPECT_TRUE(WaitUntil(allTold));
        for (const StoreCase& store : EveryStore()) {
            SCOPED_TRACE(store.Title.toStdString());
            EXPECT_EQ(TimesTold(store.Title, WriteNotice(store, reason)), 1);
            EXPECT_TRUE(store.Store->HasUnsavedChanges());
        }
        // Once: the next tries say nothing more.
        Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
        Settle();
        EXPECT_FALSE(OpenDialog());
    }

    EffectsPanel& OpenEffects() const {
        if (!TryFind<EffectsPanel>(*window))
            PressKey(*window, Qt::Key_A, Qt::AltModifier);
        if (!WaitUntil([&] { return TryFind<EffectsPanel>(*window) && TryFind(*window, "Add effect"); }))
            throw std::runtime_error("The effects panel does not open.");
        return Find<EffectsPanel>(*window);
    }

    /// The menu of the saved groups, opened through "Add effect".
    static FlyoutMenu& OpenSavedGroups(EffectsPanel& effects) {
        Click(effects, "Add effect");
        if (!WaitUntil([&] {
                const CustomFlyout* flyout = effects.AddMenu().Flyout();
                return flyout && TryFind(*flyout->Content(), "My effect groups");
            }))
            throw std::runtime_error("The menu does not open.");
        Click(*effects.AddMenu().Flyout()->Content(), "My effect groups");
        return effects.AddMenu().SavedEffectsMenu();
    }

    /// How often the notices of that title said `text`: one notice may tell of several things.
    int TimesTold(const QString& title, const std::string& text) {
        int times = 0;
        for (const std::string& message : told[title])
            for (std::size_t at = message.find(text); at != std::string::npos; at = message.find(text, at + 1))
                ++times;
        return times;
    }

    /// Closes the last window, which asks first: its question names every store and why.
    std::string AskToClose() {
        window->close();
        const std::optional<std::string> question = AwaitDialog("Changes not saved");
        return question.value_or("(not asked)");
    }

    TemporaryFolder folder;
    std::optional<App> app;
    MainWindow* window = nullptr;
    /// The notices that the window showed, by their titles.
    std::map<QString, std::vector<std::string>> told;
};

// A full disk: every store's write is told, and so is a record of copies that cannot be written; the lists say what is
// not yet saved, and the close asks; once there is room again, the close writes everything and asks nothing.
TEST_F(StoreWritesInTheProgram, OnAFullDiskEveryStoreTellsWhyItsListsMarkItAndTheCloseAsks) {
    const DisksWithARecordsDisk disks;
    const SmallFileSystem& disk = disks.Stores;
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    PutStoreFilesAndDamagedListsOn(disks);
    const fs::path lists = AppStoredDataManager::AppManager().FilePath();
    Start();
    ASSERT_TRUE(AppStoredDataManager::AppManager().FileReadFailure());
    const fs::path copy = AppStoredDataManager::AppManager().FileReadFailure()->Backup;
    EXPECT_EQ(ReadFile(copy), "{ cut");
    const std::string unrecorded =
        "The record of the copies that the program keeps of " + ToDisplayText(lists).toStdString() +
        " could not be written, so it does not list the copy " + ToDisplayText(copy).toStdString() + ". " +
        ToDisplayText(JsonStore::CopyRecordPath(lists)).toStdString() + ": No space left on device.";
    // The start tells of the file that it could not read, and then of the copy's record.
    ASSERT_TRUE(WaitUntil([&] {
        CloseNotice();
        return TimesTold("Quick access and recent files", unrecorded) == 1 && !OpenDialog();
    }));

    disk.Fill();
    ChangeEveryStore();
    ExpectEveryStoreToldWith("No space left on device.");
    EXPECT_EQ(TimesTold("Quick access and recent files", unrecorded), 1);

    // Each list that the user looks at says that it holds more than its file.
    AppSettingsManager& settings = AppSettingsManager::AppManager();
    EXPECT_TRUE(ShowsText(*window, settings.UnsavedChangesNotice()));
    Workspace().TogglePanel(PanelType::SettingsPanel, {});
    PressKey(*window, Qt::Key_Q);
    EXPECT_TRUE(
        WaitUntil([&] { return ShowsText(*window, AppStoredDataManager::AppManager().UnsavedChangesNotice()); }));
    PressKey(*window, Qt::Key_Q);
    EffectsPanel& effects = OpenEffects();
    FlyoutMenu& groups = OpenSavedGroups(effects);
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(groups, "Mine"); }));
    EXPECT_TRUE(ShowsText(groups, SavedEffectsManager::AppManager().UnsavedChangesNotice()));
    effects.AddMenu().Hide();
    PressKey(*window, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<ExportPanel>(*window) && TryFind(*window, "Profiles"); }));
    Click(*window, "Profiles");
    Click(*window, "Load");
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(*window, "Seaside web"); }));
    EXPECT_TRUE(ShowsText(*window, ExportProfilesManager::AppManager().UnsavedChangesNotice()));
    PressKey(*window, Qt::Key_Escape);
    PressKey(*window, Qt::Key_Escape);

    // The close says what would be lost; the user may keep the program open.
    const std::string question = AskToClose();
    for (const StoreCase& store : EveryStore())
        EXPECT_THAT(question,
                    HasSubstr(store.Title.toStdString() + ": " + ToDisplayText(store.Store->FilePath()).toStdString() +
                              ": No space left on device."));
    Click(*OpenDialog(), "Keep open");
    Settle();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(app->Windows().size(), 1U);

    // With room again, the close writes everything first, and asks nothing.
    disk.Empty();
    const QSignalSpy exited(&*app, &App::Exited);
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    for (const StoreCase& store : EveryStore())
        EXPECT_FALSE(store.Store->HasUnsavedChanges()) << store.Title.toStdString();
    EXPECT_EQ(ParseJson(ReadFile(disk / "saved-effects.json"))["SavedEffectList"][0]["Name"], "Mine");
    EXPECT_EQ(ParseJson(ReadFile(disk / "settings.json"))["SavedSessionSettings"]["SlideshowInterval"], 2);
}

// A data folder that the user may not write to: each store's write says so. A list cleared there shows as empty, and
// says that its file still holds the groups; the close names what is lost, and the user may close anyway.
TEST_F(StoreWritesInTheProgram, InAFolderThatMayNotBeWrittenEveryStoreTellsWhyAndTheCloseNamesWhatIsLost) {
    const WithoutPrivileges asAUser;
    Start();
    for (const char* name : {"Warm", "Cold"})
        ASSERT_EQ(Await(SavedEffectsManager::AppManager().AddSavedEffect(SavedGroup(name))).Change,
                  SavedEffectsChange::Saved);
    ASSERT_EQ(chmod(DataFolder().c_str(), 0555), 0);
    const auto writable = qScopeGuard([] { chmod(DataFolder().c_str(), 0755); });

    ChangeEveryStore();
    ExpectEveryStoreToldWith("Permission denied.");

    // "Clear list" is told in its own words, with why; the menu then shows no group, and says that it is not saved.
    EffectsPanel& effects = OpenEffects();
    FlyoutMenu& groups = OpenSavedGroups(effects);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(groups, "Warm"); }));
    Click(groups, "Clear list...");
    ASSERT_TRUE(AwaitDialog("Warning"));
    Click(*OpenDialog(), "Yes");
    const std::optional<std::string> error = AwaitDialog("Saved effects");
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, HasSubstr("could not be written to disk. Another try follows later."));
    Click(*OpenDialog(), "OK");
    SavedEffectsManager& library = SavedEffectsManager::AppManager();
    EXPECT_TRUE(library.GetSavedEffectList().empty());
    const QString mark = library.UnsavedChangesNotice();
    EXPECT_EQ(mark.toStdString(), "Not saved yet. " + ToDisplayText(library.FilePath()).toStdString() +
                                      ": Permission denied. Another try follows later.");
    // The menu that the question closed shows so when it opens again.
    if (!groups.isVisible())
        OpenSavedGroups(effects);
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(groups, mark); }));
    EXPECT_TRUE(ShowsText(groups, "Groups that you save appear here."));
    EXPECT_EQ(ParseJson(ReadFile(library.FilePath()))["SavedEffectList"].size(), 2U);
    effects.AddMenu().Hide();

    // Closing anyway ends the program, and leaves the files as they were.
    const std::string question = AskToClose();
    EXPECT_THAT(question, HasSubstr("Saved effects: " + ToDisplayText(library.FilePath()).toStdString() +
                                    ": Permission denied."));
    const QSignalSpy exited(&*app, &App::Exited);
    Click(*OpenDialog(), "Close anyway");
    ASSERT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    EXPECT_EQ(ParseJson(ReadFile(library.FilePath()))["SavedEffectList"].size(), 2U);
}

// A disk that stops answering holds neither the close nor the interface thread: the close waits a moment for the write
// that it starts, and goes on; the program ends once the disk gives up.
TEST_F(StoreWritesInTheProgram, AStalledDiskHoldsNeitherTheCloseNorTheWindow) {
    StalledFileSystem share;
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    Start();
    ExportProfilesManager& profiles = ExportProfilesManager::AppManager();
    fs::remove(profiles.FilePath());
    fs::create_symlink(share.Path() / profiles.FilePath().filename(), profiles.FilePath());
    auto profile = std::make_shared<ExportProfile>();
    profile->Name = "Seaside web";
    ASSERT_TRUE(profiles.AddExportProfile(profile));

    const QSignalSpy closed(window, &MainWindow::Closed);
    const QSignalSpy exited(&*app, &App::Exited);
    window->close();
    EXPECT_TRUE(WaitUntil([&] { return !closed.empty(); }));
    EXPECT_GT(share.Stalled(), 0);
    EXPECT_EQ(share.FromWatchedThread(), 0);
    EXPECT_TRUE(exited.empty());
    share.Release();
    EXPECT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    // The write failed after the close had gone on: the next start names it.
    EXPECT_THAT(ReadFile(DataFolder() / "lost-changes.txt").toStdString(),
                HasSubstr("Export profiles: " + ToDisplayText(profiles.FilePath()).toStdString() + ": "));
}

// A close during a copy onto a share that stops answering tells, a moment after the window has gone, what it waits for
// and where, with its sign; Enter or Space keeps waiting, and the notice comes back; "End now" ends, naming the file
// left unfinished, and once the share answers, what the copy had not put in place is gone from it.
TEST_F(StoreWritesInTheProgram, ACloseThatWaitsForACopyOnAStoppedShareSaysWhatItWaitsForAndEndsNow) {
    StalledFileSystem share(StalledFileSystem::Begin::Answering, StalledFileSystem::Watch::OnceStopped);
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const HeldProcessEnd ends;
    const TemporaryFolder inputs;
    CustomFileList files;
    for (int i = 0; i < 40; ++i)
        files.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("c" + std::to_string(10 + i) + ".jpg", MakeJpeg()))));
    // The copies are made and wait to be put in place, with a file in hand, as the share stops.
    TaskCompletionSource<> placing;
    ExportCopyMoveCustomFilesHelper::BeforePlacingBatch = [&] { return placing.GetTask(); };
    const auto reset = qScopeGuard([&] {
        placing.SetResult();
        ExportCopyMoveCustomFilesHelper::BeforePlacingBatch = nullptr;
    });
    Start();
    const auto copied = ExportCopyMoveCustomFilesHelper::ExportFiles(
        ExportFileOperation::Copy, files, {}, true,
        ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(share.Path())}, &Workspace());
    ASSERT_TRUE(WaitUntil([&] {
        return !WorkspaceAsyncOperationManager::FileJobsInHand().isEmpty() && HiddenFilesIn(share.Backing()) > 0;
    }));
    share.Stop();
    placing.SetResult();

    const QSignalSpy exited(&*app, &App::Exited);
    window->close();
    ClosingNotice* notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = ShownClosingNotice()) != nullptr; }));
    const std::string inHand = ", being copied to " + share.Path().string();
    EXPECT_THAT(TextOf(*notice), HasSubstr(inHand));
    EXPECT_TRUE(ShowsItsSign(*notice));
    // Enter and Space keep waiting, which puts the notice away for a while: what ends at once is never the default.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        PressKey(*notice, key);
        Settle();
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(ends.Count(), 0);
        ASSERT_TRUE(WaitUntil([&] { return (notice = ShownClosingNotice()) != nullptr; }));
    }
    Click(*notice, "End now");
    ASSERT_TRUE(WaitUntil([&] { return ends.Count() > 0; }));
    const std::string lost = ReadFile(DataFolder() / "lost-changes.txt").toStdString();
    EXPECT_THAT(lost, HasSubstr(inHand + ": not finished when the program ended."));
    // And the job that the end stopped, whose copies made meanwhile were never put in place, with each of its files.
    EXPECT_THAT(lost, HasSubstr("it had stopped these jobs before their end:\n\nThe files being copied when the job "
                                "stopped, as its window closed:\nThe job stopped before any of the 40 files was "
                                "copied:\nc10.jpg was not copied.\n"));
    EXPECT_THAT(lost, HasSubstr("\nc49.jpg was not copied."));

    share.Answer();
    EXPECT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    // The share's own writes are made apart from the program, which may still be taking them away as it ends.
    EXPECT_TRUE(WaitUntil([&] { return HiddenFilesIn(share.Backing()) == 0; }));
}

/// The quick access list's file lies on a share that does not answer from the start, with the window's lists open:
/// they say what they wait for, and an entry is added to quick access meanwhile, which is written once it answers.
class QuickAccessOnAStoppedShare : public StoreWritesInTheProgram {
protected:
    void StartAndAddMeanwhile() {
        const AppStoredDataManager& lists = AppStoredDataManager::AppManager();
        DataFolder();
        fs::create_symlink(share.Path() / lists.FilePath().filename(), lists.FilePath());
        app.emplace();
        Await(app->DoLaunch(CreateLaunchOptions({"img1.jpg"}, folder.Path())));
        window = app->Windows().front().get();
        ASSERT_TRUE(WaitUntil([&] { return Workspace().Session().CurrentFile() != nullptr; }));
        Workspace().TogglePanel(PanelType::QuickAccessListPanel, {});
        const QString waiting = "Waiting for " + ToDisplayText(lists.FilePath()) +
                                ", which does not answer. What you add meanwhile is added once it does.";
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(*window, waiting); }));
        Workspace().QuickAccess().AddCurrentFolderToQuickAccessList();
        Settle();
        EXPECT_GT(share.Stalled(), 0);
        EXPECT_EQ(share.FromWatchedThread(), 0);
    }

    StalledFileSystem share;
};

// The export panel, whose defaults wait for the export profiles' file on a share that has stopped, says what it waits
// for once it has waited a moment, and shows no button without its words meanwhile; once the share answers, its
// options come, with their buttons.
TEST_F(StoreWritesInTheProgram, TheExportPanelOnAStoppedShareSaysWhatItWaitsFor) {
    StalledFileSystem share;
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const ExportProfilesManager& profiles = ExportProfilesManager::AppManager();
    DataFolder();
    fs::create_symlink(share.Path() / profiles.FilePath().filename(), profiles.FilePath());
    app.emplace();
    Await(app->DoLaunch(CreateLaunchOptions({"img1.jpg"}, folder.Path())));
    window = app->Windows().front().get();
    ASSERT_TRUE(WaitUntil([&] { return Workspace().Session().CurrentFile() != nullptr; }));
    Workspace().TogglePanel(PanelType::ExportPanel, {});
    const QString waiting = "Waiting for " + ToDisplayText(profiles.FilePath()) +
                            ", which does not answer. The export's options show once it does.";
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(*window, waiting); }));
    const auto blankButtons = [&] {
        const QList<QPushButton*> buttons = Find<ExportPanel>(*window).findChildren<QPushButton*>();
        return std::ranges::count_if(buttons, [](const QPushButton* button) {
            return button->isVisible() && button->text().isEmpty() && button->icon().isNull();
        });
    };
    EXPECT_EQ(blankButtons(), 0);
    share.Answer();
    EXPECT_TRUE(WaitUntil([&] { return !ShowsText(*window, waiting); }));
    Settle();
    EXPECT_EQ(blankButtons(), 0);
}

TEST_F(QuickAccessOnAStoppedShare, WhatIsAddedMeanwhileIsWrittenOnceTheShareAnswers) {
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    StartAndAddMeanwhile();
    AppStoredDataManager& lists = AppStoredDataManager::AppManager();
    share.Answer();
    EXPECT_TRUE(WaitUntil([&] { return lists.QuickAccessItems().EntryCount() == 1; }));
    Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
    EXPECT_THAT(ReadFile(share.Backing() / lists.FilePath().filename()).toStdString(),
                HasSubstr(folder.Path().string()));
}

// The entry waits in the store, not in the window: the window that it was added in closes before the share answers,
// beside another that stays, and the entry is written once the share answers.
TEST_F(QuickAccessOnAStoppedShare, WhatIsAddedMeanwhileOutlivesItsWindowAndIsWrittenOnceTheShareAnswers) {
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    StartAndAddMeanwhile();
    Await(app->DoLaunch(CreateLaunchOptions({}, folder.Path())));
    ASSERT_EQ(app->Windows().size(), 2U);
    const QPointer<MainWindow> added = window;
    added->close();
    ASSERT_TRUE(WaitUntil([&] { return !added; }));
    share.Answer();
    AppStoredDataManager& lists = AppStoredDataManager::AppManager();
    EXPECT_TRUE(WaitUntil([&] { return lists.QuickAccessItems().EntryCount() == 1; }));
    Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
    EXPECT_THAT(ReadFile(share.Backing() / lists.FilePath().filename()).toStdString(),
                HasSubstr(folder.Path().string()));
}

// The notice holds every line that it says, at once and at twice the scale: a path too long for the screen's room,
// which narrows it after its height was taken, and the waits that come while it shows.
TEST(ClosingNoticeTest, HoldsEveryLine) {
    QStringList waits{"Settings: /tmp/" + QString(160, u'x') + "/settings.json"};
    const ClosingNotice notice(true, {}, [&] { return waits; });
    const auto isWhole = [&] {
        Settle();
        return std::ranges::all_of(notice.findChildren<QLabel*>(), [](const QLabel* label) {
            return !label->wordWrap() || label->height() >= label->heightForWidth(label->width());
        });
    };
    ASSERT_TRUE(WaitUntil([&] { return ShownClosingNotice() == &notice; }));
    EXPECT_TRUE(isWhole());
    for (int i = 0; i < 8; ++i)
        waits << QString("Export profiles: /tmp/the data folder/%1/export-profiles.json").arg(i);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(notice).find("folder/7/") != std::string::npos; }));
    EXPECT_TRUE(isWhole());
    RunAgainAtTwiceTheScale();
}

/// Whether the window had closed as the notice of what the end waits for first showed.
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(const QSignalSpy& closed) : closed(closed) { qApp->installEventFilter(this); }
    std::optional<bool> WasClosedWhenShown() const { return wasClosed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<ClosingNotice*>(watched) && !wasClosed)
            wasClosed = !closed.empty();
        return false;
    }

private:
    const QSignalSpy& closed;
    std::optional<bool> wasClosed;
};

// The close's own wait for the list's write counts towards the moment after which the end tells what it waits for:
// the notice shows while the window still waits to close, and names the list's file.
TEST_F(QuickAccessOnAStoppedShare, TheNoticeOfWhatTheEndWaitsForShowsWhileTheCloseWaitsToWrite) {
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    StartAndAddMeanwhile();
    const QSignalSpy closed(window, &MainWindow::Closed);
    const QSignalSpy exited(&*app, &App::Exited);
    const NoticeWatch watch(closed);
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return ShownClosingNotice() != nullptr; }));
    EXPECT_EQ(watch.WasClosedWhenShown(), false);
    EXPECT_THAT(TextOf(*ShownClosingNotice()),
                HasSubstr("Quick access and recent files: " +
                          ToDisplayText(AppStoredDataManager::AppManager().FilePath()).toStdString()));
    ASSERT_TRUE(WaitUntil([&] { return !closed.empty(); }));
    share.Release();
    EXPECT_TRUE(WaitUntil([&] { return !exited.empty(); }));
}

// A second signal while the close still waits for the list's write, before it has asked anything, hurries the exit
// that follows: the process ends after a last, short try to save, naming the entry.
TEST_F(QuickAccessOnAStoppedShare, ASecondSignalWhileTheCloseWaitsToWriteEndsTheProcess) {
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const HeldProcessEnd ends;
    StartAndAddMeanwhile();
    const QSignalSpy exited(&*app, &App::Exited);
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &*app, &App::EndOnSignal);
    kill(getpid(), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return app->IsAskingToEnd(); }));
    kill(getpid(), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return ends.Count() > 0; }));
    EXPECT_THAT(ReadFile(DataFolder() / "lost-changes.txt").toStdString(),
                HasSubstr("Not added to quick access, as its list had not been read yet: " +
                          ToDisplayText(folder.Path()).toStdString() +
                          ". If the list held it already, it still does."));
    share.Release();
    EXPECT_TRUE(WaitUntil([&] { return !exited.empty(); }));
}

// An end that cannot wait for the share, as "End now" in the notice that the close shows while it waits, names the
// entry among what it loses.
TEST_F(QuickAccessOnAStoppedShare, AnEndThatCannotWaitNamesWhatWasAddedMeanwhile) {
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const HeldProcessEnd ends;
    StartAndAddMeanwhile();
    const AppStoredDataManager& lists = AppStoredDataManager::AppManager();
    const QSignalSpy closed(window, &MainWindow::Closed);
    const QSignalSpy exited(&*app, &App::Exited);
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return !closed.empty(); }));
    app->EndNow();
    ASSERT_TRUE(WaitUntil([&] { return ends.Count() > 0; }));
    EXPECT_THAT(ReadFile(DataFolder() / "lost-changes.txt").toStdString(),
                HasSubstr("Quick access and recent files: " + ToDisplayText(lists.FilePath()).toStdString() +
                          ": not written yet when the program ended. Not added to quick access, as its list "
                          "had not been read yet: " +
                          ToDisplayText(folder.Path()).toStdString() +
                          ". If the list held it already, it still does."));
    share.Release();
    EXPECT_TRUE(WaitUntil([&] { return !exited.empty(); }));
}

// A retry that writes the file makes its write's notice untrue, but not the record of copies that came with it: that
// record is still not written, and its notice stays.
TEST_F(StoreWritesInTheProgram, ARetryLeavesTheNoticeOfACopysRecordThatCameWithTheWrite) {
    const DisksWithARecordsDisk disks;
    const SmallFileSystem& disk = disks.Stores;
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    PutStoreFilesAndDamagedListsOn(disks);
    AppStoredDataManager& lists = AppStoredDataManager::AppManager();
    Start();
    // The notice of the file that could not be read comes first; while it shows, a change cannot be written.
    ASSERT_TRUE(WaitUntil([&] { return OpenDialog() && OpenDialog()->Message() == lists.ReadFailureNotice(); }));
    disk.Fill();
    const StorageFilePtr picture = StorageFile::FromPath(folder / "img1.jpg");
    lists.QuickAccessItems().AddItem({.File = picture, .Folder = picture->Parent()});
    Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
    ASSERT_TRUE(lists.HasUnsavedChanges());
    CloseNotice();
    const QString unrecorded = "could not be written, so it does not list the copy";
    ASSERT_TRUE(WaitUntil([&] { return OpenDialog() && OpenDialog()->Message().contains(unrecorded); }));
    EXPECT_TRUE(OpenDialog()->Message().contains("No space left on device."));

    disk.Empty();
    Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
    ASSERT_FALSE(lists.HasUnsavedChanges());
    Settle();
    ASSERT_TRUE(OpenDialog());
    EXPECT_TRUE(OpenDialog()->Message().contains(unrecorded));
}

// SIGTERM, SIGINT and SIGHUP end the program as the close of its last window does: what could not be written is named
// first, Enter keeps the program open, and one more signal answers "Close anyway". What was lost is recorded where it
// can be, outside the folder that refused it, for the next start to tell.
TEST_F(StoreWritesInTheProgram, ASignalAsksAsTheCloseDoesAndOneMoreClosesAnyway) {
    const WithoutPrivileges asAUser;
    Start();
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &*app, &App::EndOnSignal);
    SavedEffectsManager& library = SavedEffectsManager::AppManager();
    ASSERT_EQ(Await(library.AddSavedEffect(SavedGroup("Warm"))).Change, SavedEffectsChange::Saved);
    ASSERT_EQ(chmod(DataFolder().c_str(), 0555), 0);
    const auto writable = qScopeGuard([] { chmod(DataFolder().c_str(), 0755); });
    EXPECT_EQ(Await(library.ClearSavedEffectList()).Change, SavedEffectsChange::NotSaved);
    const StorageFilePtr picture = StorageFile::FromPath(folder / "img1.jpg");
    AppStoredDataManager::AppManager().QuickAccessItems().AddItem({.File = picture, .Folder = picture->Parent()});

    const auto lines = [](const StoreCase& store) {
        return store.Title.toStdString() + ": " + ToDisplayText(store.Store->FilePath()).toStdString() +
               ": Permission denied.";
    };
    const std::vector<StoreCase> lost = {EveryStore()[1], EveryStore()[2]};
    kill(getpid(), SIGTERM);
    const std::optional<std::string> question = AwaitDialog("Changes not saved");
    ASSERT_TRUE(question);
    for (const StoreCase& store : lost)
        EXPECT_THAT(*question, HasSubstr(lines(store)));
    // Enter presses what keeps the changes.
    ASSERT_TRUE(QApplication::focusWidget());
    PressKey(*QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(OpenDialog());
    EXPECT_TRUE(window->isVisible());

    const QSignalSpy exited(&*app, &App::Exited);
    kill(getpid(), SIGINT);
    ASSERT_TRUE(AwaitDialog("Changes not saved"));
    kill(getpid(), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    EXPECT_EQ(ParseJson(ReadFile(library.FilePath()))["SavedEffectList"].size(), 1U);
    const std::string record = ReadFile(AppFolders::UserCache() / "vistaloom" / "lost-changes.txt").toStdString();
    EXPECT_THAT(record, HasSubstr("these changes could not be written to disk, and were lost:"));
    for (const StoreCase& store : lost)
        EXPECT_THAT(record, HasSubstr(lines(store)));
}

// A start while "Changes not saved" stands is told that the program is closing, and opens nothing in front of the
// question. Once the program is kept open, the start opens in it; "Close anyway" ends only the program that was asked
// of, and the start that waited becomes the program, with its file.
TEST_F(StoreWritesInTheProgram, AStartWhileTheQuestionStandsWaitsForTheAnswer) {
    const WithoutPrivileges asAUser;
    SingleInstance instance;
    ASSERT_EQ(instance.HandOver({folder.Path(), {}}), HandOverOutcome::Instance);
    Start();
    TakeLaterStarts(*app, instance);
    instance.Listen();
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &*app, &App::EndOnSignal);
    ASSERT_EQ(chmod(DataFolder().c_str(), 0555), 0);
    const auto writable = qScopeGuard([] { chmod(DataFolder().c_str(), 0755); });
    const StorageFilePtr picture = StorageFile::FromPath(folder / "img1.jpg");
    AppStoredDataManager::AppManager().QuickAccessItems().AddItem({.File = picture, .Folder = picture->Parent()});

    const VirtualDisplay display({800, 600});
    const QString file = QString::fromStdString(folder.Write("img2.jpg", MakeJpeg({.Color = Qt::green})));
    const auto askedAndToldOfAStart = [&] {
        kill(getpid(), SIGTERM);
        if (!AwaitDialog("Changes not saved"))
            return std::unique_ptr<QProcess>();
        auto start = display.Start({file});
        // Its words in a window of their own, and nothing of it in the program's.
        const bool isTold = WaitUntil([&] { return display.WindowTitles() == QStringList{"Vistaloom"}; });
        Settle();
        EXPECT_TRUE(isTold) << display.WindowTitles().join(", ").toStdString();
        EXPECT_EQ(app->Windows().size(), 1U);
        EXPECT_TRUE(OpenDialog() && OpenDialog()->Title() == "Changes not saved");
        return start;
    };

    const auto kept = askedAndToldOfAStart();
    ASSERT_TRUE(kept);
    Click(*OpenDialog(), "Keep open");
    // It hands over to this process, which answers only while its events run.
    ASSERT_TRUE(WaitUntil([&] { return kept->state() == QProcess::NotRunning; }));
    EXPECT_EQ(kept->exitCode(), 0);
    ASSERT_TRUE(WaitUntil([&] { return app->Windows().size() == 2; }));
    EXPECT_TRUE(WaitUntil([&] {
        const auto shown = app->Windows().back()->Page().Workspace().Session().CurrentFile();
        return shown && shown->File()->Name() == "img2.jpg";
    }));
    app->Windows().back()->close();
    ASSERT_TRUE(WaitUntil([&] { return app->Windows().size() == 1; }));

    const auto waiting = askedAndToldOfAStart();
    ASSERT_TRUE(waiting);
    const QSignalSpy exited(&*app, &App::Exited);
    Click(*OpenDialog(), "Close anyway");
    ASSERT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    // The program that the start becomes ends without a question.
    ASSERT_EQ(chmod(DataFolder().c_str(), 0755), 0);
    instance.End();
    EXPECT_TRUE(WaitUntil([&] {
        const QStringList titles = display.WindowTitles();
        return titles.size() == 1 && titles.front().contains("img2.jpg");
    })) << display.WindowTitles().join(", ").toStdString();
    waiting->terminate();
    ASSERT_TRUE(waiting->waitForFinished());
    ExpectEndedAsBy(*waiting, SIGTERM);
}

// The start after one that lost changes says which and why, once: the record stays until its notice is closed, also
// through a run that ends with the notice open.
TEST_F(StoreWritesInTheProgram, TheNextStartSaysWhatTheLastEndLost) {
    const fs::path record = AppFolders::UserCache() / "vistaloom" / "lost-changes.txt";
    CreatePrivateFolder(record.parent_path());
    CommitFile(record, "Saved effects: /data/saved-effects.json: Permission denied.",
               NameCollisionOption::FailIfExists);
    Start();
    EXPECT_EQ(AwaitDialog("Changes lost"), "Saved effects: /data/saved-effects.json: Permission denied.");
    Settle();
    EXPECT_TRUE(fs::exists(record));
    {
        const QSignalSpy exited(&*app, &App::Exited);
        window->close();
        ASSERT_TRUE(WaitUntil([&] { return !exited.empty(); }));
        RunQueuedWork();
        EXPECT_TRUE(fs::exists(record));
    }
    Start();
    EXPECT_EQ(AwaitDialog("Changes lost"), "Saved effects: /data/saved-effects.json: Permission denied.");
    Click(*OpenDialog(), "OK");
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(record); }));
}

// A copy of several files that the close of the last window stops, at its question about a file that exists, cannot
// say there what it did: the next start says which files it copied and which it did not.
TEST_F(StoreWritesInTheProgram, TheNextStartSaysWhatAJobThatTheCloseStoppedDid) {
    const TemporaryFolder inputs, into;
    CustomFileList files;
    for (int i = 1; i <= 4; ++i)
        files.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("f" + std::to_string(i) + ".jpg", MakeJpeg()))));
    into.Write("f2.jpg", "old");
    Start();
    const auto copied = ExportCopyMoveCustomFilesHelper::ExportFiles(
        ExportFileOperation::Copy, files, {}, true,
        ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(into.Path())}, &Workspace());
    ASSERT_TRUE(WaitUntil([&] {
        const auto* dialog = TryFind<FileJobProgressDialog>(*window);
        return dialog && dialog->PendingPrompt() == FileJobPromptKind::FileExists;
    }));
    {
        const QSignalSpy exited(&*app, &App::Exited);
        window->close();
        ASSERT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    }
    const std::string stopped = "it had stopped these jobs before their end:\n\n"
                                "The files being copied when the job stopped, as its window closed:\n"
                                "Before the job stopped, one of the 4 files was copied:\nf1.jpg was copied.\n\n"
                                "3 of the 4 files were not copied:\nf2.jpg was not copied.\nf3.jpg was not copied.\n"
                                "f4.jpg was not copied.";
    EXPECT_THAT(ReadFile(DataFolder() / "lost-changes.txt").toStdString(), HasSubstr(stopped));
    EXPECT_EQ(into.Read("f2.jpg"), "old");
    EXPECT_FALSE(fs::exists(into / "f3.jpg"));

    Start();
    EXPECT_THAT(AwaitDialog("Jobs stopped before their end").value_or("(not told)"), HasSubstr(stopped));
}

// What a retry has made untrue goes: the notice of a write that failed, and the close's question, which then lets the
// program end.
TEST_F(StoreWritesInTheProgram, NoticesThatARetryMadeUntrueGo) {
    const SmallFileSystem disk(512 << 10);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    PutStoreFilesOn(disk);
    Start();
    disk.Fill();
    ExportProfilesManager& profiles = ExportProfilesManager::AppManager();
    auto profile = std::make_shared<ExportProfile>();
    profile->Name = "Seaside web";
    ASSERT_TRUE(profiles.AddExportProfile(profile));
    EXPECT_FALSE(Await(profiles.SaveIfNeeded()));
    ASSERT_TRUE(WaitUntil([&] { return OpenDialog() && OpenDialog()->Title() == "Export profiles"; }));
    disk.Empty();
    EXPECT_TRUE(Await(profiles.SaveIfNeeded()));
    EXPECT_TRUE(WaitUntil([&] { return !OpenDialog(); }));

    // A save of the profiles that the user asked for tells its failure under the store's title too.
    disk.Fill();
    profile = std::make_shared<ExportProfile>();
    profile->Name = "Prints";
    ASSERT_TRUE(profiles.AddExportProfile(profile));
    Task<bool> asked = ExportProfileHelperWithUI::SaveExportProfilesOrShowError(&Workspace());
    EXPECT_TRUE(WaitUntil([&] { return OpenDialog() && OpenDialog()->Title() == "Export profiles"; }));
    disk.Empty();
    EXPECT_TRUE(Await(profiles.SaveIfNeeded()));
    // The notice that the save made untrue may go while the events settle: it is clicked only if it is still there.
    const QPointer<DialogBase> notice = OpenDialog();
    Settle();
    if (notice)
        Click(Find(*notice, "OK"));
    EXPECT_FALSE(Await(std::move(asked)));

    disk.Fill();
    const StorageFilePtr picture = StorageFile::FromPath(folder / "img1.jpg");
    AppStoredDataManager::AppManager().QuickAccessItems().AddItem({.File = picture, .Folder = picture->Parent()});
    const QSignalSpy exited(&*app, &App::Exited);
    EXPECT_THAT(AskToClose(), HasSubstr("Quick access and recent files: "));
    disk.Empty();
    Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
    EXPECT_TRUE(WaitUntil([&] { return !exited.empty(); }));
    EXPECT_FALSE(AppStoredDataManager::AppManager().HasUnsavedChanges());
}

} // namespace
} // namespace Vistaloom::Testing
