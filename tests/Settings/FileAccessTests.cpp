/*
 * Runs the storage code against real files: the process-wide access list hands out tokens for
 * items, token managers keep records that pair those tokens with paths, and getters and caches
 * turn a path or token back into an item. The fixture empties the shared list before a test body
 * runs, so the counts below start from zero. Most results are tasks, which Await runs to the end.
 * A second manager or list object in a test plays the next run of the program, reading what the
 * first one left behind.
 */
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Files/AppTemporaryFileManager.h"
#include "Settings/Files/StorageItemGetters.h"
#include "Settings/Files/StoredFileTokenJson.h"
#include "Settings/StoreTestTools.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStorageItemAccessListSpaceManager.h"
#include "Settings/Stores/AppStoredDataManager.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

class FileAccess : public testing::Test {
protected:
    // The process's access list outlives a test: each starts with no tokens, as a first run does.
    FileAccess() { Await(AppStorageItemAccessList::Instance().RemoveItemsNotInGivenSet({})); }
    // Writes the file to disk before wrapping it, so that a later Rename has something real to
    // move.
    StorageFilePtr File(const std::filesystem::path& name) { return StorageFile::FromPath(folder.Write(name)); }
    int TokenCount() { return Await(accessList.GetEntryCount()); }
    // Adds one item count times over. The list doesn't merge the repeats: 949 copies count as 949
    // entries, which lets a test fill the list with a single file.
    QStringList AddTokens(int count) { return Await(accessList.Add(std::vector<StorageItemPtr>(count, File("any")))); }

    AppStorageItemAccessList& accessList = AppStorageItemAccessList::Instance();
    TemporaryFolder folder;
};

TEST_F(FileAccess, AFailedAddGivesNoToken) {
    // One empty token among 1001 results means that 1000 fitted. A failure shows as an empty
    // string in that item's place, not as an exception, so the result stays as long as the input.
    EXPECT_EQ(AddTokens(1001).count(QString()), 1) << "the list is full";
    Await(accessList.RemoveItemsNotInGivenSet({}));
    MakeUnreadable("access-list.json");
    EXPECT_EQ(AddTokens(1), QStringList{QString()});
    EXPECT_EQ(TokenCount(), 0);
}

TEST_F(FileAccess, ATokenFollowsARename) {
    const auto file = File("a.jpg");
    const QString token = Await(accessList.Add({file})).front();
    file->Rename("b.jpg");
    // The rename went to the item and not through the list, so the list has to take note of the
    // new path before the save writes it.
    accessList.NoteMovedItems();
    Await(accessList.SaveIfNeeded());

    // Reads the same file as the next run would, so the token must lead to b.jpg from saved data
    // alone.
    AppStorageItemAccessList next("access-list.json");
    EXPECT_EQ(Await(next.GetStorageItemAsync(token))->Path(), folder / "b.jpg");
}

TEST_F(FileAccess, ACleanUpKeepsTokensByPriority) {
    // Token 0 goes to the quick access items, 1 to the recent files, 2 to the startup file and 3
    // to 939 to the asset records. The nine from 940 to 948 are recorded nowhere.
    const QStringList tokens = AddTokens(949);
    Json lists;
    for (int i = 0; i < 2; ++i)
        lists[i == 0 ? "QuickAccessItems" : "RecentFiles"].push_back({{"FileToken", ToJson(tokens[i])}});
    WriteDataFile("app-stored-data.json", WriteJson(lists));
    WriteDataFile("settings.json", WriteJson({{"StartupFileToken", ToJson(tokens[2])}}));

    std::vector<StoredFileToken> records;
    for (int i = 3; i < 940; ++i)
        records.push_back({.Path = std::to_string(i), .Token = tokens[i]});
    // Has no limit of its own, so the 937 records load whole and a smaller number later is the
    // space manager's work.
    StoredFileTokenManager assets(std::nullopt);
    assets.LoadInitialData(records);
    AppSettingsManager assetStore("assets.json");

    auto& spaceManager = AppStorageItemAccessListSpaceManager::AppManager();
    spaceManager.Initialize();
    spaceManager.AddStore(assetStore, assets);
    Await(accessList.ClearSpaceIfNeeded());
    // At 949 entries nothing is dropped yet, not even the nine tokens without a record. One more
    // entry starts the clean-up.
    EXPECT_EQ(TokenCount(), 949);

    AddTokens(1);
    MakeUnreadable("assets.json");
    Await(accessList.ClearSpaceIfNeeded());
    EXPECT_EQ(TokenCount(), 950) << "a blocked store's tokens are unknown";

    Await(assetStore.ForceUnblock());
    Await(accessList.ClearSpaceIfNeeded());
    // Of 950 tokens the ten unrecorded ones go, then the recent file, then 39 of the 937 asset
    // records: 950 - 10 - 1 - 39 = 900. The quick access and startup tokens outrank these and
    // stay.
    EXPECT_EQ(TokenCount(), 900);
    EXPECT_NE(Await(accessList.GetStorageItemAsync(tokens[0])), nullptr);
    EXPECT_NE(Await(accessList.GetStorageItemAsync(tokens[2])), nullptr);
    EXPECT_EQ(assets.GetData().size(), 898);
    EXPECT_EQ(AppStoredDataManager::AppManager().RecentFiles().EntryCount(), 0);
}

TEST_F(FileAccess, StoredTokensCountReferencesAndSurviveARun) {
    const auto a = File("a");
    const auto b = File("b");
    StoredFileTokenManager manager(10);
    manager.ReplaceAllItems({{a}, {b}});
    // The file a is named twice, once as an item and once by its path, so its one record gets a
    // use count of 2. The unknown path gets no record.
    manager.ReplaceAllItems({{a}, {.Path = a->Path()}, {b}, {.Path = "/unknown"}});
    Await(manager.SyncWithFutureAccessList());
    const auto records = FromJson<std::vector<StoredFileToken>>(ToJson(manager.GetData()));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].UseCount, 2);
    EXPECT_EQ(TokenCount(), 2);

    StoredFileTokenManager next(10);
    next.LoadInitialData(records);
    // Renamed after the records were taken, so the old path no longer exists on disk and only the
    // stored token can still lead to the item.
    a->Rename("moved");
    StorageItemGetterWithTokenManager byToken(&next);
    StorageItemGetterWithOverride getter(&byToken, {{"/fixed", b}});
    EXPECT_EQ(Await(getter.GetStorageItemAsync(folder / "a", {})), a);
    EXPECT_EQ(Await(getter.GetStorageItemAsync("/fixed", {})), b);
    EXPECT_NE(Await(getter.GetStorageItemAsync(folder.Write("plain"), {})), nullptr);

    // Names a by its old path and leaves out b. The record of a must keep its token, while b's
    // token becomes unused and is released, leaving one.
    next.ReplaceAllItems({{.Path = folder / "a"}});
    Await(next.SyncWithFutureAccessList());
    Await(next.ReleaseUnusedTokens());
    EXPECT_EQ(next.GetData().at(0).Token, records[0].Token);
    EXPECT_EQ(TokenCount(), 1);
}

TEST_F(FileAccess, StoredTokensOverTheLimitDropTheOldest) {
    std::vector<StoredFileToken> records;
    for (int day = 1; day <= 11; ++day)
        records.push_back({.Path = std::to_string(day),
                           .UseCount = 20 - day,
                           .LastAddedDate = *DateTimeOffset::FromParts({2025, 5, day})});
    StoredFileTokenManager manager(10);
    manager.LoadInitialData(records);
    EXPECT_EQ(manager.GetData().size(), 9);
    EXPECT_EQ(std::ranges::min(manager.GetData(), {}, &StoredFileToken::LastAddedDate).Path, "3");
}

TEST_F(FileAccess, PathsResolveByKindAndShareAnItem) {
    AppFileManager manager(10);
    const auto path = folder.Write("a.jpg");
    EXPECT_EQ(Await(manager.GetFolderFromPathAsync(path)), nullptr);
    EXPECT_EQ(Await(manager.GetFileFromPathAsync(folder.Path())), nullptr);
    EXPECT_EQ(Await(manager.GetStorageItemFromPathAsync(folder / "missing")), nullptr);

    // Not awaited before the next request for the same path, so both must end with one shared
    // item. ForceRefresh below is what gives a different object.
    const auto first = manager.GetFileFromPathAsync(path, {.AddToCache = true});
    const auto file = Await(manager.GetFileFromPathAsync(path));
    EXPECT_EQ(Await(first), file);
    EXPECT_EQ(Await(manager.GetFileFromPathAsync(path)), file);
    EXPECT_NE(Await(manager.GetFileFromPathAsync(path, {.ForceRefresh = true})), file);

    file->Rename("b.jpg");
    EXPECT_EQ(Await(manager.GetFileFromPathAsync(path)), nullptr);
}

TEST_F(FileAccess, TheCacheEvictsWhatWasUsedLeastRecently) {
    AppFileManager manager(10);
    for (int i = 0; i <= 10; ++i) {
        // The flag is set for item 0 alone and keeps it, although it is the oldest. Item 1 stays
        // because each round looks it up. The eleventh item passes the limit of 10 and the cache
        // shrinks to 9, so 2 and 3 go.
        manager.AddStorageItemToCache(StorageFile::FromPath(folder / std::to_string(i)), i == 0);
        manager.GetStorageItemFromCache(folder / "1");
    }
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(manager.GetStorageItemFromCache(folder / std::to_string(i)) == nullptr, i == 2 || i == 3) << i;
}

TEST_F(FileAccess, TheTemporaryFolderIsEmptiedOncePerRun) {
    AppTemporaryFileManager earlierRun;
    const auto leftOver = Await(earlierRun.CreateTemporaryFile());

    AppTemporaryFileManager manager;
    // Left running while the second file is requested. The folder must be emptied before the first
    // file is made and not again for the second, or the first would vanish.
    const auto first = manager.CreateTemporaryFile();
    const auto second = Await(manager.CreateTemporaryFile());
    EXPECT_FALSE(exists(leftOver->Path()));
    EXPECT_TRUE(exists(Await(first)->Path()));
    EXPECT_TRUE(manager.IsInTemporaryFolder(second.get()));
    // The name begins with the same letters as the folder "temp", so comparing paths as plain text
    // would wrongly place it inside.
    EXPECT_FALSE(manager.IsInTemporaryFolder(StorageFile::FromPath(AppFolders::Temporary() / "temple.jpg").get()));
}

} // namespace
} // namespace Vistaloom
