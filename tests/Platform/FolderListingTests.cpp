/*
 * These tests build real files, links and pipes in a temporary folder and compare what the
 * platform code reports with what was put there. Listing is a single call with a name filter, link
 * following depends on the links asked about before, and monitoring is a sequence: create a watch,
 * start it, change the folder, then take its journal.
 */
#include "Platform/FolderLinkGuard.h"
#include "Platform/FolderListing.h"
#include "Platform/FolderMonitor.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::UnorderedElementsAre;

TEST(FolderListing, HasRegularFilesAndVisibleFoldersOnly) {
    const TemporaryFolder folder;
    // The name "\xff.jpg" is not valid UTF-8 and must come back byte for byte. "folder.jpg" passes
    // the filter but is a folder, so it belongs to the subfolders.
    for (const char* name : {"a.jpg", "\xff.jpg", "notes.txt", "folder.jpg/b.jpg", ".hidden/c.jpg"})
        folder.Write(name);
    fs::create_symlink("a.jpg", folder / "link.jpg");
    fs::create_symlink("nowhere", folder / "broken.jpg");
    // A link counts as what it leads to: "link.jpg" reaches a file, while this one leads to itself
    // and ends nowhere.
    fs::create_symlink("loop.jpg", folder / "loop.jpg");
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    const auto isJpeg = [](std::string_view name) { return name.ends_with(".jpg"); };

    const FolderListing listing = ListFolder(folder.Path(), isJpeg);
    EXPECT_THAT(listing.Files, UnorderedElementsAre("a.jpg", "\xff.jpg", "link.jpg"));
    ASSERT_EQ(listing.Subfolders.size(), 1U);
    EXPECT_EQ(listing.Subfolders[0].Name, "folder.jpg");
    EXPECT_EQ(ListFolder(folder / "gone", isJpeg).Result, FolderListing::Outcome::NotFound);
}

TEST(FolderLinkGuard, FollowsOneLinkToEachOutsideFolder) {
    const TemporaryFolder folder;
    folder.Write("root/sub/a");
    folder.Write("root2/deep/b");
    const auto link = [&](const char* name, const char* target) {
        fs::create_symlink(folder / target, folder / "root" / name);
        return folder / "root" / name;
    };
    FolderLinkGuard guard(folder / "root");
    EXPECT_FALSE(guard.MayFollow(link("inside", "root/sub")));
    EXPECT_FALSE(guard.MayFollow(link("above", ".")));
    EXPECT_TRUE(guard.MayFollow(link("first", "root2")));
    EXPECT_TRUE(guard.MayFollow(folder / "root/first"));
    // "root2/deep" lies within "root2", which "first" already reaches, so following both would
    // show "b" twice.
    EXPECT_FALSE(guard.MayFollow(link("second", "root2/deep")));
    fs::remove(folder / "root/first");
    // With "first" gone from the disk, its earlier permission no longer stands in the way.
    EXPECT_TRUE(guard.MayFollow(folder / "root/second"));
}

TEST(FolderMonitor, RecordsRewritesAndRenamesForEveryWatchOfAFolder) {
    const TemporaryFolder folder;
    folder.Write("sub/a");
    FolderMonitor monitor;
    int announcements = 0;
    QObject::connect(&monitor, &FolderMonitor::Changed, [&] { ++announcements; });
    auto other = monitor.CreateWatch(folder / "sub");
    const auto watch = monitor.CreateWatch(folder / "sub");
    ASSERT_TRUE(other->Start() && watch->Start());
    // Dropping one watch must leave the other on the same folder working.
    other = nullptr;

    folder.Write("sub/a", "rewritten");
    fs::rename(folder / "sub/a", folder / "sub/b");
    ASSERT_TRUE(WaitUntil([&] { return announcements > 0; }));
    const FolderJournal journal = watch->TakeJournal();
    ASSERT_EQ(journal.Changes.size(), 3U);
    EXPECT_EQ(journal.Changes[0].What, FolderChange::Kind::Written);
    // One write and one rename make three changes, as the rename is recorded as two halves that
    // share a Move.
    EXPECT_EQ(journal.Changes[1].Move, journal.Changes[2].Move);
    EXPECT_EQ(journal.Changes[2].Name, "b");
    EXPECT_FALSE(journal.IsIncomplete);

    // The watched folder itself moves away, so its journal can't be complete and its old path
    // can't be watched again.
    fs::rename(folder / "sub", folder / "moved");
    EXPECT_TRUE(watch->TakeJournal().IsIncomplete);
    EXPECT_FALSE(watch->Start());
}

} // namespace
} // namespace Vistaloom::Testing
