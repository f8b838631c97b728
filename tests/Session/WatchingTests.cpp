/*
 * Checks that a session that watches its folders ends up listing what is on disk, whatever happens
 * there. The tests rename, rewrite, remove and move files behind the session's back and then wait
 * until the list matches, because such changes arrive with a delay. Many of them also compare
 * records by pointer: a file that stays, or is merely renamed, has to keep its record, and with it
 * its flag and its role as current file. The last test puts this together, with a second thread
 * that changes the folder at random during loading and ordering.
 */
#include "Foundation/StringWithNumbersComparer.h"
#include "Session/SessionFixture.h"

#include <fstream>
#include <random>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

class SessionWatching : public SessionFixture {
protected:
    // Set before a test opens its folder, so that watching covers the load from its start.
    SessionWatching() { Set(&SessionSettings::WatchFolderContents, true); }

    void Rename(const std::string& from, const std::string& to) const { fs::rename(folder / from, folder / to); }

    /// Subfolders first, all in natural order.
    Names OnDisk(const std::string& prefix = {}) const {
        Names entries;
        // Each entry that does not end in .jpg is taken for a folder and iterated below, so the
        // tree may hold only such pictures and folders. The prefix is empty or ends with a slash:
        // with a/1.jpg and r.jpg the call for "a/" gives a/1.jpg first, and r.jpg follows.
        for (const auto& entry : fs::directory_iterator(folder / prefix))
            entries.push_back(prefix + entry.path().filename().native());
        std::ranges::sort(entries, StringWithNumbersComparer(),
                          [](const auto& e) { return QString::fromStdString(e); });
        Names names;
        for (const std::string& entry : entries) {
            if (!entry.ends_with(".jpg"))
                std::ranges::copy(OnDisk(entry + "/"), std::back_inserter(names));
        }
        std::ranges::copy_if(entries, std::back_inserter(names), [](const auto& e) { return e.ends_with(".jpg"); });
        return names;
    }
};

TEST_F(SessionWatching, PutsNewFilesInTheirPlacesAndKeepsTheRecords) {
    Open({"b.jpg", "d.jpg", "f.jpg"});
    const CustomFilePtr kept = Record("d.jpg");
    session.SetCurrentFile(kept);
    Write({"a.jpg", "c1.jpg", "c2.jpg", "g.jpg", "notes.txt", ".hidden.jpg"});
    fs::remove(folder / "f.jpg");
    ASSERT_TRUE(ComesToShow({"a.jpg", "b.jpg", "c1.jpg", "c2.jpg", "d.jpg", "g.jpg"}));
    EXPECT_EQ(session.CurrentFile(), kept);
}

TEST_F(SessionWatching, RecordsFollowTheirFilesThroughRenames) {
    Open({"1.jpg", "2.jpg", "saved.jpg"});
    const CustomFileList records = session.FilesFiltered();
    // The name 2.jpg is free only after this and is taken again at once. The records must follow
    // their files, not the names: the first one ends as 2.jpg and the second as z.jpg.
    Rename("2.jpg", "z.jpg");
    Rename("1.jpg", "2.jpg");
    // How an editor saves.
    Rename("saved.jpg", "saved.jpg~");
    // The file that ends up as saved.jpg is a new one, and the old one has moved to a name that is
    // not listed. The record must stay with the name here, unlike above.
    Write({"saved.tmp"});
    Rename("saved.tmp", "saved.jpg");
    ASSERT_TRUE(ComesToShow({"2.jpg", "saved.jpg", "z.jpg"}));
    EXPECT_EQ(NamesOf(records), (Names{"2.jpg", "z.jpg", "saved.jpg"}));
    // The shown order is 2, saved, z, while the records were taken as 1, 2, saved, so only the set
    // of records is compared.
    EXPECT_THAT(session.FilesFiltered(), testing::UnorderedElementsAreArray(records));
}

TEST_F(SessionWatching, ARenameCanTurnAPictureIntoAVideo) {
    Open({"clip.jpg"});
    const CustomFilePtr record = session.FilesFiltered().front();
    ASSERT_FALSE(record->IsVideo());
    Rename("clip.jpg", "clip.mp4");
    ASSERT_TRUE(ComesToShow({"clip.mp4"}));
    // The list is asked again because the video may have a record of its own; the test does not
    // demand the old one.
    EXPECT_TRUE(session.FilesFiltered().front()->IsVideo());
}

TEST_F(SessionWatching, OurOwnRenamesAndCopiesAreNotListedTwice) {
    // While watching is off, a file is renamed through its record and another is inserted by hand.
    // Turning it on must find just e.jpg as new and not list b.jpg or d.jpg a second time.
    Set(&SessionSettings::WatchFolderContents, false);
    Open({"a.jpg", "c.jpg"});
    const CustomFileList records = session.FilesFiltered();
    records[0]->File()->Rename("b.jpg");
    Write({"d.jpg", "e.jpg"});
    Await(session.InsertFiles({records[1], false}, {NewRecord("d.jpg")}));
    Set(&SessionSettings::WatchFolderContents, true);
    ASSERT_TRUE(ComesToShow({"b.jpg", "c.jpg", "d.jpg", "e.jpg"}));

    // Frees the name b.jpg, which the next line gives to the other record; the other way round the
    // two would collide. A late event for b.jpg must not be laid to the wrong record.
    records[0]->File()->Rename("x.jpg");
    records[1]->File()->Rename("b.jpg");
    fs::remove(folder / "d.jpg");
    ASSERT_TRUE(ComesToShow({"b.jpg", "e.jpg", "x.jpg"}));
    EXPECT_EQ(Records({"x.jpg", "b.jpg"}), records);
    EXPECT_FALSE(session.IsEnablingOrDisablingQueryWatchers());
}

TEST_F(SessionWatching, ACopyThatTheWatcherFoundFirstIsNotInsertedAgain) {
    Open({"a.jpg"});
    Write({"b.jpg"});
    ASSERT_TRUE(ComesToShow({"a.jpg", "b.jpg"}));
    Write({"c.jpg"});
    // For b.jpg, already listed, the result holds the session's record and not the one passed in.
    // c.jpg may be found by the watcher and inserted by this call, but must appear once.
    const auto inserted = Await(session.AddFiles({NewRecord("b.jpg"), NewRecord("c.jpg")}));
    // Written after c.jpg, so that when it shows up the watcher has been past c.jpg as well, and a
    // second entry for that would be seen.
    Write({"d.jpg"});
    ASSERT_TRUE(ComesToShow({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(inserted, Records({"b.jpg", "c.jpg"}));
}

TEST_F(SessionWatching, AFileListedWhileItWasWrittenIsReadAgainWhenItIsFinished) {
    Open({});
    std::ofstream writer(folder / "a.jpg");
    writer << "12" << std::flush;
    // Sets the time back an hour, so that the final write gives a time clearly different from the
    // one read first, however coarse the file system's clock is.
    fs::last_write_time(folder / "a.jpg", fs::last_write_time(folder / "a.jpg") - std::chrono::hours(1));
    ASSERT_TRUE(ComesToShow({"a.jpg"}));
    const CustomFilePtr file = Record("a.jpg");
    // Reads the properties while the file holds two bytes. The three that follow must make the
    // session drop this result and arrive at 5.
    Await(session.FileMediaLoader().LoadAllBasicPropertiesAsync({file}));

    writer << "345";
    writer.close();
    EXPECT_TRUE(WaitUntil([&] { return file->BasicMediaProperties() && file->BasicMediaProperties()->FileSize == 5; }));
}

TEST_F(SessionWatching, CatchesUpWithChangesThatTheKernelDropped) {
    Open({"a.jpg", "b.jpg", "gone.jpg"});
    const CustomFilePtr kept = Record("b.jpg");
    // Stays 0 if the limit cannot be read; the loop then makes a single event, and the test checks
    // ordinary watching only. Otherwise it makes one event more than the queue holds, unless the
    // limit is 100,000 or higher, where the cap keeps the test short.
    int capacity = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> capacity;
    // In turns, since the kernel merges an event with an equal one before it.
    for (int event = 0; event <= std::min(capacity, 100'000); ++event)
        fs::permissions(folder / (event % 2 ? "a.jpg" : "b.jpg"), fs::perms::owner_all);
    // Comes after the flood, so that the events for this and for new.jpg can be among the dropped
    // ones, and only a new look at the folder would reveal them.
    fs::remove(folder / "gone.jpg");
    Write({"new.jpg"});
    ASSERT_TRUE(ComesToShow({"a.jpg", "b.jpg", "new.jpg"}));
    EXPECT_EQ(Record("b.jpg"), kept);
}

TEST_F(SessionWatching, AFileThatTheUserRemovedStaysOutForAsLongAsItExists) {
    Open({"a.jpg", "b.jpg"});
    Await(session.RemoveFile(Record("a.jpg"), true));
    // Rewriting a.jpg does not bring it back: the exclusion made by the removal holds while the
    // file exists.
    Write({"a.jpg", "c.jpg"});
    ASSERT_TRUE(ComesToShow({"b.jpg", "c.jpg"}));
    EXPECT_EQ(session.GetFileOrFolderQueryDataInfoList().at(0).ExcludedFileCount, 1);

    fs::remove(folder / "a.jpg");
    // The session has to notice the deletion before the file is written again. Otherwise it might
    // see only that a.jpg exists, as before, and keep it excluded.
    ASSERT_TRUE(WaitUntil([&] { return session.GetFileOrFolderQueryDataInfoList()[0].ExcludedFileCount == 0; }));
    Write({"a.jpg"});
    EXPECT_TRUE(ComesToShow({"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(SessionWatching, FollowsSubfoldersThatComeGoAndAreReplaced) {
    Open({"a/1.jpg", "c/deep/3.jpg", "r.jpg"}, {.IncludeSubfolders = true});
    // A second folder from which whole trees are moved in. A rename works only within one file
    // system, so both temporary folders must be on the same one.
    const TemporaryFolder outside;
    outside.Write("b/deep/2.jpg");
    outside.Write("c/deep/4.jpg");
    // A folder moved in brings its files without an event for each of them, so the session has to
    // look through it itself.
    fs::rename(outside / "b", folder / "b");
    fs::rename(folder / "c", outside / "old");
    // Another folder takes the name c at once: 3.jpg must go and 4.jpg come, although the path
    // c/deep looks unchanged.
    fs::rename(outside / "c", folder / "c");
    fs::remove_all(folder / "a");
    ASSERT_TRUE(ComesToShow({"b/deep/2.jpg", "c/deep/4.jpg", "r.jpg"}));
    // Files written now show that the folders that arrived are watched too, at both depths.
    Write({"b/own.jpg", "c/deep/5.jpg"});
    EXPECT_TRUE(ComesToShow({"b/deep/2.jpg", "b/own.jpg", "c/deep/4.jpg", "c/deep/5.jpg", "r.jpg"}));
}

TEST_F(SessionWatching, EmptySourcesKeepTheirPlaceUntilTheirFolderGoes) {
    Write({"a/1.jpg", "a/2.jpg", "b/1.jpg", "c/1.jpg"});
    Await(session.LoadStorageItemsFromList({Folder("a"), Folder("b"), Folder("c")}));
    // Leaves the source b without files. Its place between a and c must remain, so that b/2.jpg,
    // written next, appears there and not at the end.
    Await(session.RemoveFiles(Records({"a/2.jpg", "b/1.jpg"}), true));
    Write({"a/3.jpg", "b/2.jpg", "c/0.jpg"});
    ASSERT_TRUE(ComesToShow({"a/1.jpg", "a/3.jpg", "b/2.jpg", "c/0.jpg", "c/1.jpg"}));

    // Index 2 is the source c, whose files go with it. The source a goes by itself when its folder
    // is deleted, which leaves b alone.
    Await(session.RemoveFileOrFolderQueryByKey(session.GetFileOrFolderQueryDataInfoList().at(2).Key));
    fs::remove_all(folder / "a");
    ASSERT_TRUE(WaitUntil([&] { return session.GetFileOrFolderQueryDataInfoList().size() == 1; }));
    EXPECT_EQ(Shown(), Names{"b/2.jpg"});

    // No files are left after this, but the watched source still counts as something to clear
    // until watching is turned off.
    Await(session.ClearFiles(false, true));
    EXPECT_TRUE(session.CanClearSession());
    Set(&SessionSettings::WatchFolderContents, false);
    EXPECT_FALSE(session.CanClearSession());
}

TEST_F(SessionWatching, ShowsTheLastFileOfTheOrderWhenFilesArrive) {
    // Keeps a.mp4 out at first. Enabling video later makes it arrive without any change on disk,
    // and in descending order it is the last file.
    Set(&SessionSettings::IsVideoEnabled, false);
    Set(&SessionSettings::OrderOption, OrderOption::NameDescending);
    Set(&SessionSettings::WatchFolderOnFilesAdded, WatchFolderOnFilesAddedOption::ShowLastFile);
    Open({"a.mp4", "b.jpg", "c.jpg"});
    session.SetCurrentFile(Record("c.jpg"), true);
    Set(&SessionSettings::IsVideoEnabled, true);
    ASSERT_TRUE(WaitUntil([&] { return Current() == "a.mp4"; }));
    // The selection has moved along with the current file and no longer holds c.jpg.
    EXPECT_EQ(NamesOf(session.SelectedFiles()), Names{"a.mp4"});
}

TEST_F(SessionWatching, ReadsRewrittenFilesAgain) {
    Set(&SessionSettings::WatchFileContents, true);
    Open({"current.jpg", "other.jpg"});
    const CustomFileList records = session.FilesFiltered();
    // Has the old properties read first, so that the size of 5 can only come from reading again.
    Await(session.FileMediaLoader().LoadAllBasicPropertiesAsync(records));
    for (const CustomFilePtr& file : records) {
        const auto path = folder.Write(NameOf(file), "12345");
        // An hour ahead, so that the time differs from the one already read even if both writes
        // fall into the same clock tick.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
    }
    for (const CustomFilePtr& file : records)
        EXPECT_TRUE(
            WaitUntil([&] { return file->BasicMediaProperties() && file->BasicMediaProperties()->FileSize == 5; }));
}

TEST_F(SessionWatching, EndsEqualToAFolderThatChangesAtRandom) {
    Names names = Numbered(1200);
    Write(names);
    // The same changes on each run, unless another seed is asked for as the soak tests take theirs, 7 in
    // VISTALOOM_SOAK=7x100.
    const unsigned seed = std::max(1U, qEnvironmentVariable("VISTALOOM_SOAK").section('x', 0, 0).toUInt());
    SCOPED_TRACE(seed);
    Set(&SessionSettings::OrderOption, OrderOption::DateModifiedAscending);

    // The first two files are renamed and rewritten like the others, but never deleted.
    const CustomFilePtr opened = NewRecord(names[0]);
    CustomFilePtr flagged;
    // How many changes the thread may make in all. It stays 0 until the load has listed its first
    // files, so the thread only sleeps before that.
    std::atomic<int> budget = 0;
    // From here until join() the names belong to this thread alone. They and the budget are
    // declared before it, so that they outlive it if the test ends early.
    std::jthread vandal([&](std::stop_token stop) {
        std::mt19937 random(seed);
        for (int serial = 0; !stop.stop_requested();) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            if (serial >= budget)
                continue;
            // The serial number makes each name unique, so a rename or a new file cannot hit an
            // existing one.
            const std::string fresh = std::to_string(random() % 2000) + "-" + std::to_string(serial++);
            // A quarter of the picks go straight to the first two files, so that the current and
            // the flagged file change often among so many.
            const std::size_t index = random() % 4 == 0 ? random() % 2 : random() % names.size();
            // The folder part with its slash: "5-3/new.jpg" gives "5-3/". Without a slash, npos +
            // 1 wraps to 0 and the part is empty.
            const std::string parent = names[index].substr(0, names[index].rfind('/') + 1);
            // Of ten values, 0 to 2 rename, 3 and 4 rewrite, 5 and 6 delete and the rest create. A
            // deletion drawn for one of the first two files creates one instead.
            const auto action = random() % 10;
            if (action < 3) {
                Rename(std::exchange(names[index], parent + fresh + ".jpg"), parent + fresh + ".jpg");
            } else if (action < 5) {
                folder.Write(names[index], fresh);
            } else if (action < 7 && index >= 2) {
                fs::remove(folder / names[index]);
                // Erasing only from index 2 on keeps the opened and the flagged file at 0 and 1,
                // where the checks at the end look for them.
                names.erase(names.begin() + std::ptrdiff_t(index));
            } else {
                // About one new file in twenty comes in a new subfolder, which later picks can
                // fill further through the parent part.
                folder.Write(names.emplace_back(parent + fresh + (random() % 20 ? ".jpg" : "/new.jpg")));
            }
        }
    });
    QObject::connect(&session, &PhotoSession::CurrentFileChanged, [&] {
        EXPECT_EQ(session.CurrentFile(), opened);
        // Must come before the budget is raised, while 1.jpg surely still has its name.
        flagged = Record("1.jpg");
        session.FlagFiles({flagged});
        budget = 3000;
    });
    Await(session.LoadStorageItemsFromList({Folder()}, {.IncludeSubfolders = true, .DesiredCurrentFile = opened}));

    // Orders follow each other without a pause, so that refreshes fall into them.
    int refreshes = 0;
    QObject::connect(&session, &PhotoSession::FileWatcherQueriesChanged, [&] { ++refreshes; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    const OrderOption orders[] = {OrderOption::FileSizeDescending, OrderOption::Given, OrderOption::PathDescending};
    // Goes on for at least 1.5 seconds, and longer if no refresh has been seen by then, as the
    // test would prove little without one.
    for (int round = 0; refreshes == 0 || std::chrono::steady_clock::now() < end; ++round) {
        Set(&SessionSettings::OrderOption, orders[round % 3]);
        Await(session.UpdateOrder());
    }
    Set(&SessionSettings::OrderOption, OrderOption::FileSizeAscending);
    vandal.request_stop();
    // Only now is the folder still, so that OnDisk() gives a final answer and the names can be
    // read here again.
    vandal.join();

    const Names expected = OnDisk();
    EXPECT_TRUE(WaitUntil([&] { return NamesOf(session.FilesInGivenOrder()) == expected; }));
    Await(session.UpdateOrder());
    // Compared once more because the last ordering must not have disturbed the given order.
    EXPECT_EQ(NamesOf(session.FilesInGivenOrder()), expected);
    EXPECT_TRUE(std::ranges::is_permutation(session.FilesOrdered(), session.FilesInGivenOrder()));
    // Sizes are read from disk, so this also shows that the sizes behind the order are up to date.
    // Equal sizes may stand in any sequence.
    EXPECT_TRUE(std::ranges::is_sorted(Shown(), {}, [&](const auto& name) { return fs::file_size(folder / name); }));
    EXPECT_EQ(Current(), names[0]);
    EXPECT_EQ(Record(names[1]), flagged);
    // The flag is still on one record: no rename or refresh has lost it or passed it to another.
    EXPECT_EQ(std::ranges::count_if(session.FilesOrdered(), &CustomFile::IsFlagged), 1);
}

} // namespace
} // namespace Vistaloom::Testing
