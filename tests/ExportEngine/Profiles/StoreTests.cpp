/*
 * Checks the store of export profiles against a real JSON file. A test loads a manager, changes
 * its list or default rename pattern in memory, saves, and then reads the file directly or through
 * a second manager to see what a later run would find. Loading has to finish before changes are
 * made, and a change stays in memory until a save. The later tests damage the file, hold it busy
 * or make it read-only to check that stored profiles are not lost.
 */
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Platform/File.h"
#include "Settings/StoreTestTools.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto FileName = "export-profiles.json";

// Each call makes a new object. Tests keep the pointer where they later have to point out that
// same entry to the store.
ExportProfilePtr Named(const QString& name) {
    auto profile = std::make_shared<ExportProfile>();
    profile->Name = name;
    return profile;
}

// Plain strings let a whole list be compared in order with literals. The entries are dereferenced
// unchecked, so the list may hold no null.
std::vector<std::string> Names(const ExportProfileList& list) {
    std::vector<std::string> names;
    for (const auto& profile : list)
        names.push_back(profile->Name.toStdString());
    return names;
}

class ExportProfileStore : public testing::Test {
protected:
    // Waits for loading and hands back the same manager, so a call can be chained on it.
    static ExportProfilesManager& Loaded(ExportProfilesManager& store) {
        Await(store.EnsureLoaded());
        return store;
    }
    // Stands for a restart: a fresh manager knows only what reached the file, so unsaved changes
    // do not show here.
    static std::vector<std::string> NextRun() {
        ExportProfilesManager next(FileName);
        return Names(Loaded(next).GetExportProfileList());
    }

    // Not loaded yet; a test that uses it calls Loaded first.
    ExportProfilesManager store{FileName};
};

TEST_F(ExportProfileStore, AFirstStartIsEmptyAndWritesNothingUntilAChange) {
    Loaded(store);
    EXPECT_TRUE(store.HasLoaded());
    EXPECT_FALSE(store.DefaultRenameProfile());
    // Loading without a file must not create one.
    EXPECT_FALSE(exists(DataFile(FileName)));
    EXPECT_TRUE(store.AddExportProfile(Named("Web")));
    EXPECT_TRUE(Await(store.SaveIfNeeded()));
    const Json written = ReadDataFile(FileName);
    EXPECT_EQ(written["ExportProfileList"][0]["Name"], "Web");
    EXPECT_EQ(written["StoredFileTokens"], Json::array());
    EXPECT_TRUE(written["DefaultRenameProfile"].is_null());
    EXPECT_THAT(NextRun(), ElementsAre("Web"));
}

TEST_F(ExportProfileStore, ListOperations) {
    Loaded(store);
    QSignalSpy changed(&store, &ExportProfilesManager::ExportProfileListChanged);
    QSignalSpy replaced(&store, &ExportProfilesManager::ExportProfileReplaced);
    const auto x = Named("X");
    const auto y = Named("Y");
    const auto z = Named("Z");
    const auto w = Named("W");
    // Null, an empty list and clearing what is already empty are no changes: they return false and
    // raise no signal.
    EXPECT_FALSE(store.AddExportProfile(nullptr));
    EXPECT_FALSE(store.AddExportProfileList({}));
    EXPECT_FALSE(store.ClearExportProfileList());
    EXPECT_EQ(changed.count(), 0);
    // The null entry is dropped and the other three keep their order.
    EXPECT_TRUE(store.AddExportProfileList({x, nullptr, y, z}));
    // A copy of the list, which the reordering below must leave as it is.
    const ExportProfileList before = store.GetExportProfileList();

    // Puts X, Y, Z back before each move so that the cases do not build on each other. An empty
    // result means that the move was refused.
    const auto reorder = [&](ExportProfilePtr toMove, ExportProfilePtr anchor, bool after) {
        store.ReplaceExportProfileList(before);
        return store.ReorderExportProfile(toMove, anchor, after) ? Names(store.GetExportProfileList())
                                                                 : std::vector<std::string>{};
    };
    // X already stands before Y, so the move succeeds without changing the order.
    EXPECT_THAT(reorder(x, y, false), ElementsAre("X", "Y", "Z"));
    EXPECT_THAT(reorder(x, y, true), ElementsAre("Y", "X", "Z"));
    EXPECT_THAT(reorder(x, z, true), ElementsAre("Y", "Z", "X"));
    EXPECT_THAT(reorder(z, x, false), ElementsAre("Z", "X", "Y"));
    // An anchor that is not in the list sends the moved profile to the end. A moved profile that
    // is not in the list, or is its own anchor, is refused below.
    EXPECT_THAT(reorder(x, w, false), ElementsAre("Y", "Z", "X"));
    EXPECT_THAT(reorder(w, x, false), IsEmpty());
    EXPECT_THAT(reorder(x, x, false), IsEmpty());
    EXPECT_THAT(Names(before), ElementsAre("X", "Y", "Z"));

    // The search ignores case, and an empty name finds nothing.
    EXPECT_EQ(store.FindExportProfileByName("y"), y);
    EXPECT_FALSE(store.FindExportProfileByName(""));

    // Drops signals from the steps above, so the count below covers just the next three calls.
    replaced.clear();
    // The new profile comes first and the one it replaces second. V is not in the list, so the
    // last argument decides: false refuses, true adds W at the end.
    EXPECT_FALSE(store.ReplaceExportProfile(w, Named("V"), false));
    EXPECT_FALSE(store.ReplaceExportProfile(x, x, true));
    EXPECT_TRUE(store.ReplaceExportProfile(w, Named("V"), true));
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced[0][0].value<ExportProfilePtr>(), w);
    // Y2 takes over Y's position, not the end of the list.
    EXPECT_TRUE(store.ReplaceExportProfile(Named("Y2"), y, false));
    EXPECT_THAT(Names(store.GetExportProfileList()), ElementsAre("X", "Y2", "Z", "W"));
    EXPECT_FALSE(store.RemoveExportProfile(y));
    EXPECT_TRUE(store.RemoveExportProfile(w));
    // A removal is also announced as a replacement, with the removed profile as the second
    // argument.
    EXPECT_EQ(replaced.last()[1].value<ExportProfilePtr>(), w);
    EXPECT_TRUE(store.NeedsSaving());
    EXPECT_FALSE(exists(DataFile(FileName)));
    EXPECT_TRUE(Await(store.SaveIfNeeded()));
    EXPECT_THAT(NextRun(), ElementsAre("X", "Y2", "Z"));
    EXPECT_TRUE(store.ClearExportProfileList());
    EXPECT_TRUE(store.GetExportProfileList().empty());
}

TEST_F(ExportProfileStore, TheDefaultRenamePatternIsSavedOnlyWhenItChanges) {
    Loaded(store);
    ExportRenameProfile pattern;
    pattern.AddPrefix = ExportRenameAffixOption::Counter;
    store.SetDefaultRenameProfile(pattern);
    EXPECT_TRUE(Await(store.SaveIfNeeded()));
    // Setting an equal pattern again must not mark the store as changed, or each such call would
    // cause a needless write.
    store.SetDefaultRenameProfile(pattern);
    EXPECT_FALSE(store.NeedsSaving());

    ExportProfilesManager next(FileName);
    ASSERT_TRUE(Loaded(next).DefaultRenameProfile());
    EXPECT_TRUE(next.DefaultRenameProfile()->IsEqualTo(pattern));
    EXPECT_TRUE(Await(next.ClearDefaultRenameProfileAndSaveIfNeeded()));
    EXPECT_TRUE(ReadDataFile(FileName)["DefaultRenameProfile"].is_null());
}

TEST_F(ExportProfileStore, ADamagedFileGivesAnEmptyStoreAndIsKept) {
    // Three depths of damage: a field of the wrong type, an entry that is no object, and text that
    // is not complete JSON.
    for (const char* text :
         {R"({"ExportProfileList": [{"CropIsOn": [1]}]})", R"({"ExportProfileList": [7]})", "[1, 2"}) {
        SCOPED_TRACE(text);
        WriteDataFile(FileName, text);
        ExportProfilesManager next(FileName);
        EXPECT_TRUE(Loaded(next).GetExportProfileList().empty());
        // Saving stays possible because the damaged text is kept in a backup.
        EXPECT_FALSE(next.IsSavingBlocked());
        ASSERT_FALSE(Backups(FileName).empty());
        EXPECT_EQ(ReadFile(Backups(FileName).back()), text) << "each in a backup of its own";
    }
    // Nulls do not count as damage: the null entry is skipped and its neighbour is still read.
    WriteDataFile(FileName, R"({"ExportProfileList": [null, {"Name": "B"}], "StoredFileTokens": null})");
    EXPECT_THAT(NextRun(), ElementsAre("B"));
}

TEST_F(ExportProfileStore, ABusyFileBlocksEveryChangeButAnImport) {
    Loaded(store);
    store.AddExportProfile(Named("Stored"));
    Await(store.SaveIfNeeded());
    // Created now but loaded later, while the file is held busy.
    ExportProfilesManager next(FileName);
    {
        // The lease lasts to the end of this block, so it covers the load. Saving remains blocked
        // afterwards, because the store never learned what the file holds and a save could
        // overwrite it.
        const FileDescriptor lease = MakeBusy(FileName);
        if (!lease)
            GTEST_SKIP() << "This file system gives no leases.";
        Await(next.EnsureLoaded());
    }
    ASSERT_TRUE(next.IsSavingBlocked());
    EXPECT_FALSE(next.AddExportProfile(Named("Lost")));
    EXPECT_FALSE(next.ReplaceExportProfileList({}));
    EXPECT_FALSE(Await(next.GetExportProfilesStoredData()));
    EXPECT_THAT(NextRun(), ElementsAre("Stored"));

    // An import replaces the whole content, so it needs no knowledge of the old one and is let
    // through.
    EXPECT_TRUE(Await(next.LoadFromExportProfilesStoredData({{Named("Imported")}, {}, ExportRenameProfile()})));
    EXPECT_THAT(NextRun(), ElementsAre("Imported"));
}

TEST_F(ExportProfileStore, AFailedWriteIsReportedAndTriedAgain) {
    Loaded(store);
    store.AddExportProfile(Named("First"));
    EXPECT_TRUE(Await(store.SaveIfNeeded()));
    // Makes the file read-only so that the next save fails. The change must stay pending and the
    // old content must remain, so that a later save can still write both profiles.
    chmod(DataFile(FileName).c_str(), 0444);
    store.AddExportProfile(Named("Second"));
    EXPECT_FALSE(Await(store.SaveIfNeeded()));
    EXPECT_TRUE(store.NeedsSaving());
    EXPECT_THAT(NextRun(), ElementsAre("First"));
    chmod(DataFile(FileName).c_str(), 0644);
    EXPECT_TRUE(Await(store.SaveIfNeeded()));
    EXPECT_THAT(NextRun(), ElementsAre("First", "Second"));
}

TEST_F(ExportProfileStore, TheExportCopyAnImportAndAClear) {
    Loaded(store);
    auto withFile = std::make_shared<ExportProfile>();
    withFile->Name = "Print";
    WriteDataFile("paper.icc", "icc");
    // The profile refers to a real file, for which the saved store keeps a token.
    withFile->CustomOutputImageColorProfile = {DataFile("paper.icc"), StorageFile::FromPath(DataFile("paper.icc"))};
    store.AddExportProfile(withFile);
    store.SetDefaultRenameProfile(ExportRenameProfile());
    // Making the copy also saves the pending changes. The copy carries no file tokens, while the
    // store's own file holds one.
    const auto copy = Await(store.GetExportProfilesStoredData());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(store.NeedsSaving());
    EXPECT_FALSE(copy->StoredFileTokens);
    EXPECT_TRUE(copy->DefaultRenameProfile);
    EXPECT_EQ(ReadDataFile(FileName)["StoredFileTokens"].size(), 1U);
    const Json exported = WriteExportProfilesStoredData(*copy);
    EXPECT_TRUE(exported["StoredFileTokens"].is_null());

    EXPECT_TRUE(Await(store.ClearData()));
    EXPECT_THAT(NextRun(), IsEmpty());
    EXPECT_TRUE(ReadDataFile(FileName)["DefaultRenameProfile"].is_null());
    // Imports the copy through its JSON form. The colour profile's path survives although the
    // tokens were left out.
    EXPECT_TRUE(Await(store.LoadFromExportProfilesStoredData(ReadExportProfilesStoredData(exported))));
    EXPECT_THAT(NextRun(), ElementsAre("Print"));
    EXPECT_FALSE(ReadDataFile(FileName)["DefaultRenameProfile"].is_null());
    EXPECT_EQ(store.GetExportProfileList()[0]->CustomOutputImageColorProfile.Path, DataFile("paper.icc"));
}

} // namespace
} // namespace Vistaloom
