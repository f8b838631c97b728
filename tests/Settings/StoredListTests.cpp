/*
 * Takes the pinned and the recent list of one stored-data manager through adding, merging, saving,
 * loading and importing, and watches the tokens that their entries hold in the access list of the
 * process. A typical test changes a list, awaits a save and then checks the order of names, the
 * token count or the file. A second manager on the same file name plays the next run. Files come
 * from a temporary folder, and the tests compare them by path or by the last part of it.
 */
#include "Platform/PathText.h"
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/StoreTestTools.h"
#include "Settings/Stores/AppStoredDataManager.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using testing::ElementsAre;
using enum QuickAccessItemLoadOption;

constexpr auto FileName = "app-stored-data.json";

// Gives only the last part of each path, so "x/1" shows up as "1".
std::vector<std::string> Names(const QuickAccessItemsManager& list) {
    std::vector<std::string> names;
    for (const QuickAccessItemPtr& item : list.GetItems())
        names.push_back(item->Path.filename());
    return names;
}

QuickAccessItem Dated(const char* name, int dayInMay) {
    return {.AddedDate = DateTimeOffset::FromParts({2025, 5, dayInMay}),
            .Path = std::filesystem::path("/photos") / name};
}

class StoredLists : public testing::Test {
protected:
    // The process's access list outlives a test: each starts with no tokens, as a first run does.
    StoredLists() { Await(AppStorageItemAccessList::Instance().RemoveItemsNotInGivenSet({})); }
    // Each call makes a new object, even for a name used before, so adding the same name again
    // shows that entries are matched by path and not by object.
    StorageFilePtr File(const std::filesystem::path& name) { return StorageFile::FromPath(folder.Write(name)); }
    static int TokenCount() { return Await(AppStorageItemAccessList::Instance().GetEntryCount()); }

    // Must stay ahead of the two references below, which are bound to lists inside it.
    AppStoredDataManager store{FileName};
    QuickAccessItemsManager& pinned = store.QuickAccessItems();
    RecentFilesManager& recent = store.RecentFiles();
    TemporaryFolder folder;
};

TEST_F(StoredLists, APathThatIsNotUtf8SavesAndResolves) {
    // The bytes e9 and ff are not valid UTF-8 here, so a detour through Unicode text would lose
    // them.
    const auto file = File("caf\xe9/\xff.jpg");
    const auto entry = pinned.AddItem({.File = file, .Folder = file->Parent()});
    ASSERT_TRUE(Await(store.SaveIfNeeded()));

    // A fresh access list knows only what is on disk, so the token resolves only if it had been
    // written by the end of the save.
    AppStorageItemAccessList nextAccessList("access-list.json");
    EXPECT_EQ(Await(nextAccessList.GetStorageItemAsync(entry->FileToken))->Path(), file->Path());

    // Without its tokens the entry is found by its path.
    Await(AppStorageItemAccessList::Instance().RemoveItemsNotInGivenSet({}));
    AppStoredDataManager next(FileName);
    Await(next.EnsureLoaded());
    // Reading the path back must give the same bytes and leave nothing to write.
    EXPECT_FALSE(next.NeedsSaving());
    auto& list = next.QuickAccessItems();
    EXPECT_EQ(Await(list.GetFileFromQuickAccessItemAndRefreshAsNeeded(list.GetItems().at(0)))->Path(), file->Path());
    EXPECT_EQ(Await(list.GetFolderFromQuickAccessItemAndRefreshAsNeeded(list.GetItems().at(0)))->Path(),
              folder / "caf\xe9");
}

TEST_F(StoredLists, AddingAgainKeepsThePlaceAndSavesAWiderLoadOption) {
    const auto entry = pinned.AddItem({.File = File("a"), .LoadOption = SingleFile});
    pinned.AddItems({{.File = File("b")}, {.File = File("a")}});
    // Clears the need to save, so that the check after the next addition sees the effect of the
    // wider option alone.
    Await(store.SaveIfNeeded());

    EXPECT_EQ(pinned.AddItem({.File = File("a"), .LoadOption = WholeFolder}), entry);
    EXPECT_TRUE(store.NeedsSaving());
    // A narrower option does not take back the wider one.
    pinned.AddItem({.File = File("a"), .LoadOption = SingleFile});
    EXPECT_EQ(entry->LoadOption, WholeFolder);
    EXPECT_THAT(Names(pinned), ElementsAre("a", "b"));

    // With two entries the highest index is 1, so 2 is refused.
    EXPECT_FALSE(pinned.ReorderItem(entry, 2));
    EXPECT_TRUE(pinned.ReorderItem(entry, 1));
    EXPECT_THAT(Names(pinned), ElementsAre("b", "a"));
}

TEST_F(StoredLists, AFullListDropsItsFrontAndReleasesItsTokens) {
    std::vector<QuickAccessItemToAdd> files;
    for (int i = 0; i < 250; ++i)
        files.push_back({.File = StorageFile::FromPath(folder / std::to_string(i))});
    // None of these 250 files exists on disk. Adding takes them by path without looking for them.
    pinned.AddItems(files);
    Await(store.SaveIfNeeded());
    EXPECT_FALSE(Await(store.IsSpaceInQuickAccessListForItems(1)));

    pinned.AddItem({.File = File("last")});
    Await(store.SaveIfNeeded());
    // The list held "0" to "249". Adding "last" pushes out "0", and once that is saved its token
    // is gone too, which keeps the count at 250.
    EXPECT_EQ(Names(pinned).front(), "1");
    EXPECT_EQ(TokenCount(), 250);

    EXPECT_TRUE(Await(store.ClearStoredData()));
    EXPECT_EQ(TokenCount(), 0);
}

TEST_F(StoredLists, MergingKeepsEachListsOrder) {
    pinned.LoadStoredItems({Dated("a", 2), Dated("b", 6)});
    pinned.LoadStoredItems({Dated("c", 2), Dated("d", 9), Dated("e", 1), Dated("a", 3)});
    // Works like one merge step by date: a(2) goes before c(2) on a tie, then come b(6) and d(9).
    // e(1) stays behind d despite its earlier date, and the second a is dropped.
    EXPECT_THAT(Names(pinned), ElementsAre("a", "c", "b", "d", "e"));

    recent.LoadStoredItems({Dated("b", 3), Dated("a", 1)});
    recent.LoadStoredItems({Dated("d", 4), Dated("c", 2)});
    // Recent files run from new to old, so the days come out as 4, 3, 2, 1.
    EXPECT_THAT(Names(recent), ElementsAre("d", "b", "c", "a"));
}

TEST_F(StoredLists, AnEntryAddedBeforeTheLoadJoinsTheStoredOnes) {
    WriteDataFile(FileName, R"({"QuickAccessItems":[null,{"Path":"/old","AddedDate":"2020-01-01T00:00:00Z"}]})");
    pinned.AddItem({.File = File("new")});
    Await(store.SaveIfNeeded());
    // The null is skipped, and the stored entry of 2020 goes before the one added just now.
    EXPECT_THAT(Names(pinned), ElementsAre("old", "new"));
    EXPECT_EQ(ReadDataFile(FileName)["QuickAccessItems"].size(), 2);
}

// What waits for the read is named once, however often it was added, and not called lost when the list, still unread,
// may hold it already, as here; once the list is read, nothing waits.
TEST_F(StoredLists, AnAdditionThatWaitsForTheReadIsNamedOnceAndTruly) {
    const auto file = File("a");
    WriteDataFile(FileName, QString(R"({"QuickAccessItems":[{"Path":"%1","AddedDate":"2020-01-01T00:00:00Z"}]})")
                                .arg(QString::fromStdString(file->Path().string()))
                                .toUtf8());
    const std::vector<QuickAccessItemToAdd> toAdd{{.File = file}};
    auto added = store.AddToQuickAccessList(toAdd);
    auto again = store.AddToQuickAccessList(toAdd);
    // The read runs on the pool, and one that has ended by the time it is awaited goes on at once: then nothing waits.
    if (!store.HasLoaded())
        EXPECT_EQ(store.PendingChangesText(),
                  "Not added to quick access, as its list had not been read yet: " + ToDisplayText(file->Path()) +
                      ". If the list held it already, it still does.");
    // Both calls report Added although the file already lists this path, and it stays a single
    // entry.
    EXPECT_EQ(Await(std::move(added)), QuickAccessAddition::Added);
    EXPECT_EQ(Await(std::move(again)), QuickAccessAddition::Added);
    EXPECT_THAT(Names(pinned), ElementsAre("a"));
    EXPECT_EQ(store.PendingChangesText(), "");
}

TEST_F(StoredLists, AnImportBringsNoTokensAndTouchesOnlyTheChosenList) {
    const auto entry = pinned.AddItem({.File = File("a")});
    recent.Enable();
    recent.AddOpenedFile(File("r"), nullptr, SingleFile);
    Await(store.SaveIfNeeded());

    const std::vector<QuickAccessItem> imported{{.FileToken = "foreign", .Path = "/b"},
                                                {.FileToken = "foreign", .Path = entry->Path}};
    EXPECT_TRUE(Await(store.LoadFromAppStoredData({.QuickAccessItems = imported}, {.RecentFiles = false})));
    const AppStoredData data = Await(store.GetAppStoredData({.RecentFiles = false}));
    EXPECT_FALSE(data.RecentFiles);
    EXPECT_EQ(data.QuickAccessItems->at(0).FileToken, "");
    // The second import has the path of an entry that is already pinned, so it takes that entry's
    // token in place of the foreign one. "/b" ends up with none, which leaves two tokens: for "a"
    // and for "r".
    EXPECT_EQ(data.QuickAccessItems->at(1).FileToken, entry->FileToken);
    EXPECT_THAT(Names(recent), ElementsAre("r"));
    EXPECT_EQ(TokenCount(), 2);
}

TEST_F(StoredLists, AnUnreadableFileDisablesBothLists) {
    MakeUnreadable(FileName);
    recent.Enable();
    Await(store.EnsureLoaded());
    // While the stored file is unread, additions give null and clearing gives false, until
    // ForceUnblock allows changes and saving again.
    EXPECT_EQ(pinned.AddItem({.File = File("a")}), nullptr);
    EXPECT_EQ(recent.AddOpenedFile(File("a"), nullptr, SingleFile), nullptr);
    EXPECT_FALSE(pinned.ClearItems());

    Await(store.ForceUnblock());
    EXPECT_NE(pinned.AddItem({.File = File("a")}), nullptr);
    EXPECT_TRUE(Await(store.SaveIfNeeded()));
}

TEST_F(StoredLists, RecentFilesObeyTheirLimits) {
    EXPECT_EQ(recent.AddOpenedFile(File("off"), nullptr, SingleFile), nullptr);
    recent.Enable();
    recent.SetSettings({.MaxRecentFilesPerFolder = 2, .MaxRecentFiles = 3});
    for (const char* name : {"x/1", "y/2", "y/3", "y/4"})
        recent.AddOpenedFile(File(name), nullptr, WholeFolder);
    // "y/4" is the third file of its folder and pushes out "y/2". Three remain, so the overall
    // limit has no need to drop "x/1", the oldest.
    EXPECT_THAT(Names(recent), ElementsAre("4", "3", "1"));

    const Guid key = recent.GetItems().back()->ReferenceKey;
    EXPECT_EQ(recent.AddOpenedFile(File("x/1"), nullptr, WholeFolder)->ReferenceKey, key);
    ASSERT_TRUE(Await(store.SaveIfNeeded()));
    const QSignalSpy changes(&recent, &QuickAccessItemsManager::ItemsChanged);
    recent.AddOpenedFile(File("x/1"), nullptr, WholeFolder);
    // The file is already in front, so the order stays and no change is signalled, yet its new
    // date still has to be saved.
    EXPECT_EQ(changes.size(), 0);
    EXPECT_TRUE(store.NeedsSaving()) << "the date of the opening";

    // Zero does not mean that no file is allowed per folder: of 1, 4, 3 only the overall limit of
    // two cuts off the last.
    recent.SetSettings({.MaxRecentFilesPerFolder = 0, .MaxRecentFiles = 2});
    EXPECT_THAT(Names(recent), ElementsAre("1", "4"));
    recent.Disable();
    EXPECT_EQ(recent.EntryCount(), 0);
}

TEST_F(StoredLists, AMissingFileLeavesTheRecentFilesButStaysPinned) {
    for (QuickAccessItemsManager* list : std::array<QuickAccessItemsManager*, 2>{&pinned, &recent}) {
        list->LoadStoredItems({{.FileToken = "stale", .Path = folder / "gone"}});
        // Neither the token nor the path leads to a file. The pinned entry loses its useless token
        // but stays, while the recent entry is removed.
        EXPECT_EQ(Await(list->GetFileFromQuickAccessItemAndRefreshAsNeeded(list->GetItems().at(0))), nullptr);
    }
    EXPECT_EQ(pinned.GetItems().at(0)->FileToken, "");
    EXPECT_EQ(recent.EntryCount(), 0);
}

} // namespace
} // namespace Vistaloom
