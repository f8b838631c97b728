// The stores' files as the assembled program finds them at its start, the library of saved effects most of all: groups
// beyond the bounds of a list, a file that cannot be read, the copies that earlier starts made, and a disk with no room
// for the next save.
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreDialogs/DialogBase.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "MainView/MainPage.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/PathText.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/SmallFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

fs::path LibraryFile() {
    CreatePrivateFolder(AppFolders::LocalData());
    return AppFolders::LocalData() / "saved-effects.json";
}

std::string Displayed(const fs::path& path) {
    return ToDisplayText(path).toStdString();
}

class LibraryInTheProgram : public testing::Test {
protected:
    LibraryInTheProgram() {
        Await(AppSettingsManager::AppManager().ResetSettings());
        folder.Write("img1.jpg", MakeJpeg({.Color = Qt::gray}));
    }

    /// Starts the program on a picture, with the effects panel open. The library is read as the program starts.
    EffectsPanel& Start() {
        app.emplace();
        Await(app->DoLaunch(CreateLaunchOptions({"img1.jpg"}, folder.Path())));
        window = app->Windows().front().get();
        window->resize(1200, 800);
        if (!WaitUntil([&] { return window->Page().Workspace().Session().CurrentFile() != nullptr; }))
            throw std::runtime_error("The picture is not shown.");
        PressKey(*window, Qt::Key_A, Qt::AltModifier);
        if (!WaitUntil([&] { return TryFind<EffectsPanel>(*window) && TryFind(*window, "Add effect"); }))
            throw std::runtime_error("The effects panel does not open.");
        return Find<EffectsPanel>(*window);
    }

    DialogBase* OpenDialog() const {
        return qobject_cast<DialogBase*>(window->Page().Workspace().CurrentlyOpenDialog());
    }
    /// The text of the dialog that opens next with this title, which is then closed.
    std::string Answer(const QString& title, const QString& button = "OK") const {
        if (!WaitUntil([&] { return OpenDialog() && OpenDialog()->Title() == title; }))
            return "(no dialog titled " + title.toStdString() + ")";
        const std::string message = OpenDialog()->Message().toStdString();
        Click(*OpenDialog(), button);
        return message;
    }

    /// A group card of one exposure in the panel, saved through its "Save to my effects" under its own name, and then
    /// collapsed, so that the panel's "Add effect" is the one in view.
    void SaveAGroupThroughItsCard(EffectsPanel& panel, const QString& name) const {
        SaveThroughItsCard(panel, name, 1);
    }
    /// The same for a group of `effects` exposures.
    void SaveThroughItsCard(EffectsPanel& panel, const QString& name, std::size_t effects) const {
        auto group = std::make_shared<GroupedEffectData>();
        group->Name = name;
        std::vector<EffectDataPtr> list;
        for (std::size_t i = 0; i < effects; ++i)
            list.push_back(std::make_shared<ExposureEffectData>());
        group->SetEffectList(list);
        const int cards = panel.List().CardCount();
        Q_EMIT panel.AddMenu().AddEffectRequested(group, nullptr, SavedEffectSourceNone, false, false);
        ASSERT_TRUE(WaitUntil([&] { return panel.List().CardCount() == cards + 1; }));
        auto& card = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().back());
        card.Save();
        EXPECT_THAT(Answer("Save effect group", "Save"), Not(StartsWith("(no dialog")));
        card.ToggleIsCollapsed(true);
    }

    FlyoutMenu& OpenSavedGroups(EffectsPanel& panel) const {
        Click(panel, "Add effect");
        const auto shows = [&] {
            const CustomFlyout* flyout = panel.AddMenu().Flyout();
            return flyout && TryFind(*flyout->Content(), "My effect groups");
        };
        if (!WaitUntil(shows))
            throw std::runtime_error("The menu does not open.");
        Click(*panel.AddMenu().Flyout()->Content(), "My effect groups");
        return panel.AddMenu().SavedEffectsMenu();
    }

    TemporaryFolder folder;
    std::optional<App> app;
    MainWindow* window = nullptr;
};

// A group beyond the bounds is told of as the program starts, not first when the user looks for it; once a save has
// written the list without it, the user hears where it is now, and nothing says any longer that the file keeps it.
TEST_F(LibraryInTheProgram, AGroupLeftOutIsToldOfAtTheStartAndWhereItIsOnceTheListIsSaved) {
    const std::string text = R"({"SavedEffectList":[)" +
                             GroupFileText("Huge", SavedEffectFileBounds::MaxEffectsInGroup + 1) + "," +
                             GroupFileText("Kept", 1) + "]}";
    CommitFile(LibraryFile(), QByteArray::fromStdString(text), NameCollisionOption::ReplaceExisting);
    EffectsPanel& panel = Start();
    ASSERT_TRUE(WaitUntil([] { return SavedEffectsManager::AppManager().HasLoaded(); }));
    const fs::path backup = SavedEffectsManager::AppManager().LeftOutGroupsBackup();

    const std::string atStart = Answer("Saved effects");
    EXPECT_THAT(atStart, HasSubstr("1 saved effect group is not listed ('Huge')"));
    EXPECT_THAT(atStart, HasSubstr(Displayed(LibraryFile()) + " keeps it as it is, and is copied to " +
                                   Displayed(backup) + " before the list is next saved."));

    SaveAGroupThroughItsCard(panel, "Mine");
    EXPECT_THAT(Answer("Saved effects"),
                HasSubstr("The list is saved without it, and it is kept in " + Displayed(backup) + "."));
    EXPECT_EQ(ReadFile(backup).toStdString(), text);

    FlyoutMenu& groups = OpenSavedGroups(panel);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(groups, "Kept") && ShowsText(groups, "Mine"); }));
    Settle();
    EXPECT_FALSE(OpenDialog()) << "told once: " << OpenDialog()->Message().toStdString();
}

// A library that cannot be read starts the user with an empty list, says so with the reason as the program starts,
// and the first save keeps the old file.
TEST_F(LibraryInTheProgram, AnUnreadableLibraryIsToldOfAtTheStartAndKeptByTheNextSave) {
    GroupedSavedEffectList fifty;
    for (int i = 0; i < 50; ++i)
        fifty.push_back(SavedGroup(QString::number(i)));
    const QByteArray truncated = WriteJson(WriteSavedEffectsStoredData({fifty, {}, {}})).chopped(100);
    CommitFile(LibraryFile(), truncated, NameCollisionOption::ReplaceExisting);
    EffectsPanel& panel = Start();

    const std::string atStart = Answer("Saved effects");
    ASSERT_TRUE(SavedEffectsManager::AppManager().FileReadFailure());
    const fs::path backup = SavedEffectsManager::AppManager().FileReadFailure()->Backup;
    EXPECT_THAT(atStart, HasSubstr("Your saved effect groups could not be read, so the list starts empty. " +
                                   Displayed(LibraryFile()) + ": The text is not valid JSON near line 1"));
    EXPECT_THAT(atStart, HasSubstr("The file as it was is kept in " + Displayed(backup) +
                                   ", which stays until you "
                                   "delete it."));
    FlyoutMenu& groups = OpenSavedGroups(panel);
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(groups, "Groups that you save appear here."); }));
    panel.AddMenu().Hide();

    SaveAGroupThroughItsCard(panel, "Mine");
    // The save is made a moment later, on the pool: until then the file is the damaged one.
    ASSERT_TRUE(WaitUntil([&] {
        return ReadFile(LibraryFile()) != truncated && !SavedEffectsManager::AppManager().NeedsSavingOrIsSaving();
    }));
    EXPECT_EQ(ParseJson(ReadFile(LibraryFile()))["SavedEffectList"].size(), 1U);
    EXPECT_EQ(ReadFile(backup), truncated);
    Settle();
    EXPECT_FALSE(OpenDialog());
}

// A save that finds the disk full says why, in the words of every other write.
TEST_F(LibraryInTheProgram, ASaveOnAFullDiskSaysWhy) {
    const SmallFileSystem disk(256 << 10);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    // The data folder's library lies on the small disk.
    CommitFile(disk / "saved-effects.json", WriteJson(WriteSavedEffectsStoredData({{SavedGroup("Old")}, {}, {}})),
               NameCollisionOption::ReplaceExisting);
    fs::create_symlink(disk / "saved-effects.json", LibraryFile());
    EffectsPanel& panel = Start();
    Await(SavedEffectsManager::AppManager().EnsureLoaded());

    disk.Fill();
    SaveAGroupThroughItsCard(panel, "Mine");
    // The file, why, and what can be done: the data folder cannot be chosen elsewhere. The title is the library's, as
    // for every notice of its file.
    const std::string full = Displayed(disk / "saved-effects.json") +
                             ": No space left on device. To write it, make room on the disk that holds it.";
    EXPECT_EQ(Answer("Saved effects"), "The group is in your effects, but they could not be written to disk. Another "
                                       "try follows later. " +
                                           full);
    // A rename, as the list of saved groups makes it, is told as a rename.
    const GroupedSavedEffectDataPtr saved = SavedEffectsManager::AppManager().FindSavedEffectByName("Old");
    ASSERT_TRUE(saved);
    const GroupedSavedEffectPtr renamed = saved->CloneGroup();
    renamed->Name = "New";
    Task<bool> rename =
        GroupedSavedEffectHelperWithUI::SaveGroupedSavedEffectData(renamed, saved, &window->Page().Workspace());
    EXPECT_EQ(Answer("Saved effects"), "The group is renamed in your effects, but they could not be written to disk. "
                                       "Another try follows later. " +
                                           full);
    EXPECT_FALSE(Await(std::move(rename)));
    disk.Empty();
    EXPECT_TRUE(Await(SavedEffectsManager::AppManager().SaveIfNeeded()));
    EXPECT_EQ(ParseJson(ReadFile(disk / "saved-effects.json"))["SavedEffectList"].size(), 2U);
    EXPECT_EQ(ParseJson(ReadFile(disk / "saved-effects.json"))["SavedEffectList"][0]["Name"], "New");
}

// Several groups beyond the bounds are named, the first few and how many more, so that the user knows what is kept
// aside.
TEST_F(LibraryInTheProgram, GroupsLeftOutAreNamed) {
    std::string list = GroupFileText("Kept", 1);
    for (int i = 1; i <= 7; ++i)
        list += "," + GroupFileText(QString("Big %1").arg(i), SavedEffectFileBounds::MaxEffectsInGroup + 1);
    CommitFile(LibraryFile(), QByteArray::fromStdString(R"({"SavedEffectList":[)" + list + "]}"),
               NameCollisionOption::ReplaceExisting);
    Start();
    EXPECT_THAT(Answer("Saved effects"),
                HasSubstr("7 saved effect groups are not listed ('Big 1', 'Big 2', 'Big 3', 'Big 4', 'Big 5' and 2 "
                          "more)"));
}

// A folder in the library's place is the user's: it is told of at the start, and the first save moves it aside whole
// instead of deleting it. A link to a device in the place of the stored lists is told of too.
TEST_F(LibraryInTheProgram, AFolderOrAPipeInAStoresPlaceIsToldOfAndMovedAside) {
    create_directories(LibraryFile() / "sub");
    CommitFile(LibraryFile() / "keep.txt", "mine", NameCollisionOption::ReplaceExisting);
    CommitFile(LibraryFile() / "sub" / "l50.json", "{}", NameCollisionOption::ReplaceExisting);
    const fs::path lists = AppFolders::LocalData() / "app-stored-data.json";
    fs::create_symlink("/dev/zero", lists);
    EffectsPanel& panel = Start();
    // As the quick access list does when it is first shown.
    AppStoredDataManager::AppManager().EnsureLoaded();

    // In either order, each once.
    std::map<std::string, std::string> told;
    for (int i = 0; i < 2; ++i) {
        if (!WaitUntil([&] { return OpenDialog() != nullptr; }))
            break;
        const QString title = OpenDialog()->Title();
        told[title.toStdString()] = Answer(title);
    }
    ASSERT_EQ(told.size(), 2U);
    const auto& library = SavedEffectsManager::AppManager();
    ASSERT_TRUE(library.FileReadFailure());
    const fs::path aside = library.FileReadFailure()->Backup;
    EXPECT_THAT(told["Saved effects"], HasSubstr(Displayed(LibraryFile()) +
                                                 ": Is a directory. It stays as it is until "
                                                 "the next save, which moves it to " +
                                                 Displayed(aside) + "."));
    EXPECT_THAT(told["Quick access and recent files"],
                HasSubstr("Your quick access list and recent files could not be read, so both start empty. " +
                          Displayed(lists) + ": Not a regular file."));

    SaveAGroupThroughItsCard(panel, "Mine");
    // The group joins the library once its bounds are checked on the pool, and is written after that.
    ASSERT_TRUE(WaitUntil([] {
        const auto& library = SavedEffectsManager::AppManager();
        return library.FindSavedEffectByName("Mine") && !library.NeedsSavingOrIsSaving();
    }));
    EXPECT_EQ(ReadFile(aside / "keep.txt"), "mine");
    EXPECT_EQ(ReadFile(aside / "sub" / "l50.json"), "{}");
    EXPECT_EQ(ParseJson(ReadFile(LibraryFile()))["SavedEffectList"].size(), 1U);
    Settle();
    EXPECT_FALSE(OpenDialog()) << "told once";
}

// "Save to my effects" of a group that the library would leave out at its next read is refused at once, with why,
// and nothing is written; a group at the bound is saved and listed after a restart.
TEST_F(LibraryInTheProgram, ASaveOfAGroupPastTheBoundIsRefusedWithWhy) {
    EffectsPanel& panel = Start();
    Await(SavedEffectsManager::AppManager().EnsureLoaded());
    for (const std::size_t effects :
         {SavedEffectFileBounds::MaxEffectsInGroup + 1, SavedEffectFileBounds::MaxEffectsInGroup}) {
        SaveThroughItsCard(panel, QString("Big %1").arg(effects), effects);
        if (effects > SavedEffectFileBounds::MaxEffectsInGroup)
            EXPECT_EQ(Answer("Error"), "The group is not saved to your effects: it holds more than 1,000 effects, the "
                                       "most that a saved group may hold.");
    }
    ASSERT_TRUE(WaitUntil([] {
        const auto& library = SavedEffectsManager::AppManager();
        return library.FindSavedEffectByName("Big 1000") && !library.NeedsSavingOrIsSaving();
    }));
    SavedEffectsManager next("saved-effects.json");
    Await(next.EnsureLoaded());
    ASSERT_EQ(next.GetSavedEffectList().size(), 1U);
    EXPECT_EQ(next.GetSavedEffectList()[0]->Name, "Big 1000");
    EXPECT_EQ(next.LeftOutGroupCount(), 0U);
}

// A library that cannot be read at all says why: as the program starts, in the menu of the groups, and where the save
// tells that the list is disabled.
TEST_F(LibraryInTheProgram, ABlockedLibrarySaysWhy) {
    fs::remove(LibraryFile());
    fs::create_symlink(LibraryFile().filename(), LibraryFile());
    EffectsPanel& panel = Start();
    const std::string why = "The saved effects list is disabled due to an error loading the data. " +
                            Displayed(LibraryFile()) + ": Too many levels of symbolic links.";
    EXPECT_EQ(Answer("Saved effects"), why);
    FlyoutMenu& groups = OpenSavedGroups(panel);
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(groups, QString::fromStdString(why)); }));
    panel.AddMenu().Hide();

    SaveAGroupThroughItsCard(panel, "Mine");
    ASSERT_TRUE(WaitUntil([&] { return OpenDialog() != nullptr; }));
    EXPECT_THAT(OpenDialog()->Message().toStdString(), HasSubstr(why));
}

// A damaged start whose library would take the copies past their bounds, here the bound of bytes, gives up none of the
// copies that earlier starts made, of which the user was told: it says that the library is moved aside whole by the
// next save, and where, and the save does so. A file of the user's under the name of a copy is never taken for one.
TEST_F(LibraryInTheProgram, ADamagedStartPastTheBoundsGivesUpNoCopy) {
    fs::path kept;
    QByteArray refused;
    {
        SavedEffectsManager earlier("saved-effects.json");
        ASSERT_EQ(Await(earlier.AddSavedEffect(SavedGroup("Masked", QByteArray(4000, 'm')))).Change,
                  SavedEffectsChange::Saved);
        refused = WithFirstGroupBeyondTheBounds(ParseJson(ReadFile(LibraryFile())));
    }
    CommitFile(LibraryFile(), refused, NameCollisionOption::ReplaceExisting);
    {
        SavedEffectsManager leavingItOut("saved-effects.json");
        ASSERT_EQ(Await(leavingItOut.AddSavedEffect(SavedGroup("Mine"))).Change, SavedEffectsChange::Saved);
        kept = leavingItOut.LeftOutGroupsBackup();
    }
    std::vector<fs::path> damaged;
    for (std::size_t i = 0; i < JsonStore::MaxBackups; ++i) {
        CommitFile(LibraryFile(), "damaged " + QByteArray::number(static_cast<qulonglong>(i)),
                   NameCollisionOption::ReplaceExisting);
        SavedEffectsManager later("saved-effects.json");
        Await(later.EnsureLoaded());
        ASSERT_TRUE(later.FileReadFailure());
        damaged.push_back(later.FileReadFailure()->Backup);
    }
    std::vector<fs::path> users;
    for (int i = 0; i < 33; ++i) {
        users.push_back(LibraryFile().string() + (i % 2 ? ".2099-01-01-00-00-" : ".2001-01-01-00-00-") +
                        QString::number(10 + i).toStdString() + ".bak");
        CommitFile(users.back(), "mine", NameCollisionOption::ReplaceExisting);
    }
    // Damaged at its start, and larger than the bound of the copies' bytes.
    CommitFile(LibraryFile(), R"({"SavedEffectList":[)", NameCollisionOption::ReplaceExisting);
    fs::resize_file(LibraryFile(), JsonStore::MaxBackupBytes + (200 << 20));

    const std::uintmax_t size = fs::file_size(LibraryFile());

    EffectsPanel& panel = Start();
    const std::string atStart = Answer("Saved effects");
    const auto& library = SavedEffectsManager::AppManager();
    ASSERT_TRUE(library.FileReadFailure() && !library.FileReadFailure()->IsKept);
    const fs::path aside = library.FileReadFailure()->Backup;
    EXPECT_THAT(atStart, HasSubstr("Copies of it are made up to 10 files and 1 GiB together, which this one would "
                                   "pass, so it is not copied: it stays as it is until the next save, which moves it "
                                   "to " +
                                   Displayed(aside) + "."));
    SaveAGroupThroughItsCard(panel, "After");
    ASSERT_TRUE(WaitUntil([&] { return !library.NeedsSavingOrIsSaving() && exists(aside); }));
    EXPECT_EQ(fs::file_size(aside), size);
    EXPECT_THAT(library.ReadFailureNotice().toStdString(),
                HasSubstr("It has been moved aside, as it was, to " + Displayed(aside) + "."));
    EXPECT_EQ(ReadFile(kept), refused) << "the copy that holds the group left out";
    for (const fs::path& file : damaged)
        EXPECT_TRUE(exists(file)) << file;
    for (const fs::path& file : users)
        EXPECT_EQ(ReadFile(file), "mine") << file;
}

// The start's own write of the settings on a full disk says why, as the library's save does.
TEST_F(LibraryInTheProgram, TheSettingsWrittenAtTheStartOnAFullDiskSayWhy) {
    const SmallFileSystem disk(256 << 10);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    // The data folder's settings lie on the small disk; they were last written by an earlier version.
    CommitFile(disk / "settings.json", R"({"PackageVersion":"0.0.1"})", NameCollisionOption::ReplaceExisting);
    fs::create_symlink(disk / "settings.json", LibraryFile().parent_path() / "settings.json");
    disk.Fill();
    Start();
    EXPECT_EQ(Answer("Settings"), "Your settings could not be written to disk. Another try follows later. " +
                                      Displayed(LibraryFile().parent_path() / "settings.json") +
                                      ": No space left on device.");
    disk.Empty();
    EXPECT_TRUE(Await(AppSettingsManager::AppManager().SaveIfNeeded()));
}

// A notice tells where the file is for as long as it shows: a save that moves the quick access list's folder aside
// while the user reads that it is still in place changes what it says.
TEST_F(LibraryInTheProgram, ANoticeTellsWhereTheFileIsWhileItShows) {
    const fs::path lists = AppFolders::LocalData() / "app-stored-data.json";
    create_directories(lists / "sub");
    Start();
    AppStoredDataManager& store = AppStoredDataManager::AppManager();
    store.EnsureLoaded();
    ASSERT_TRUE(WaitUntil([&] { return OpenDialog() && OpenDialog()->Title() == "Quick access and recent files"; }));
    const fs::path aside = store.FileReadFailure()->Backup;
    EXPECT_THAT(OpenDialog()->Message().toStdString(),
                HasSubstr("It stays as it is until the next save, which moves it to " + Displayed(aside) + "."));

    const StorageFilePtr picture = StorageFile::FromPath(folder / "img1.jpg");
    store.QuickAccessItems().AddItem({.File = picture, .Folder = picture->Parent()});
    EXPECT_TRUE(Await(store.SaveIfNeeded()));
    ASSERT_TRUE(exists(aside / "sub"));
    EXPECT_THAT(Answer("Quick access and recent files"),
                HasSubstr("It has been moved aside, as it was, to " + Displayed(aside) + "."));
}

// A notice goes to the window that the user is in, not to the last one opened: here, of a folder that came into the
// library's place after it was read, which a save moves aside.
TEST_F(LibraryInTheProgram, ANoticeGoesToTheActiveWindow) {
    Start();
    Await(SavedEffectsManager::AppManager().EnsureLoaded());
    Await(app->DoLaunch(CreateLaunchOptions({}, folder.Path())));
    ASSERT_EQ(app->Windows().size(), 2U);
    MainWindow& last = *app->Windows().back();
    window->BringToFront();
    ASSERT_TRUE(WaitUntil([&] { return window->isActiveWindow(); }));

    fs::create_directory(LibraryFile());
    EXPECT_EQ(Await(SavedEffectsManager::AppManager().AddSavedEffect(SavedGroup("Mine"))).Change,
              SavedEffectsChange::Saved);
    EXPECT_THAT(Answer("Saved effects"), HasSubstr("A folder stood in the place of " + Displayed(LibraryFile())));
    EXPECT_FALSE(last.Page().Workspace().CurrentlyOpenDialog());
}

} // namespace
} // namespace Vistaloom::Testing
