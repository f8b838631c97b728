/*
 * Exercises how a PhotoSession fills its list from folders, neighboring-file queries and item
 * lists, and what remains when a load is cancelled, cleared or outlives its session. The tests
 * write files into the fixture's temporary folder, await a load and compare the shown names with
 * the expected ones. Where something has to happen in the middle of a load, it is done inside a
 * signal handler, since the first files are listed by then but the task has not finished.
 */
#include "Session/SessionFixture.h"

#include <QSignalSpy>

namespace Vistaloom::Testing {
namespace {

using SessionLoading = SessionFixture;

// Names compare without regard to case and with digits by value, so IMG2 comes between img1 and
// img10. On equal values, as in img01 and img1, the one with the leading zero goes first.
TEST_F(SessionLoading, ListsAFolderInNaturalOrderWithoutOtherFiles) {
    // The last name holds the byte 0xff, which is not valid UTF-8, so it is listed rightly only if
    // paths are kept as bytes. The escape ends at the dot, because a dot is not a hex digit.
    Open({"img10.jpg", "IMG2.JPG", "img1.png", "img01.png", "clip.mp4", "notes.txt", ".hidden.jpg", "sub/x.jpg",
          "z\xff.jpg"});
    EXPECT_EQ(Shown(), (Names{"clip.mp4", "img01.png", "img1.png", "IMG2.JPG", "img10.jpg", "z\xff.jpg"}));
    EXPECT_EQ(Current(), "clip.mp4");
    EXPECT_EQ(session.LastOpenedFolder()->Path(), folder.Path());
    EXPECT_FALSE(session.IsLoadingFiles());
    EXPECT_EQ(session.LoadingProgress().Total, 0);
}

// Numbered names make each file's index equal to its number, so 900.jpg must end up at index 900.
TEST_F(SessionLoading, ListsNeighborsFirstAndKeepsTheOpenedRecord) {
    const Names names = Numbered(1500);
    Write(names);
    // The record is made before the load, and the comparison with CurrentFile() below is by
    // pointer: the load has to adopt this record and not make its own for the same path.
    const CustomFilePtr opened = NewRecord("900.jpg");
    Names firstBlock;
    // At this moment only a small block around the opened file is listed, yet its index in the
    // whole folder and the total are already known. A second signal would overwrite firstBlock
    // with a longer list, so the size check below also expects no later change of the current
    // file.
    QObject::connect(&session, &PhotoSession::CurrentFileChanged, [&] {
        firstBlock = Shown();
        EXPECT_EQ(session.EstimatedCurrentFileOrderedIndex(), 900);
        EXPECT_EQ(session.LoadingProgress().Total, 1500);
    });

    const auto loaded = Await(session.LoadStorageFilesFromQuery(Folder(), {.DesiredCurrentFile = opened}));
    EXPECT_THAT(firstBlock, testing::IsSupersetOf({"899.jpg", "900.jpg", "901.jpg"}));
    EXPECT_LT(firstBlock.size(), 200U);
    EXPECT_EQ(Shown(), names);
    EXPECT_EQ(loaded, session.FilesFiltered());
    EXPECT_EQ(session.CurrentFile(), opened);
    EXPECT_EQ(session.CurrentFileFilteredIndex(), 900);
    EXPECT_TRUE(session.IsInOriginalNeighboringFilesQuery(folder / "7.jpg"));
    EXPECT_FALSE(session.IsInOriginalNeighboringFilesQuery(folder / "sub/7.jpg"));
}

// The opened file is listed even if it is hidden or does not exist on disk. If it lies in a
// subfolder, its own siblings are listed and not the files of the folder that was passed.
TEST_F(SessionLoading, ListsTheOpenedFileWhereverItIs) {
    Write({"a.jpg", ".b.jpg", "sub/c.jpg", "sub/d.jpg"});
    const std::pair<std::string, Names> cases[] = {
        {".b.jpg", {".b.jpg", "a.jpg"}},
        {"sub/d.jpg", {"sub/c.jpg", "sub/d.jpg"}},
        {"unlisted.jpg", {"unlisted.jpg", "a.jpg"}},
    };
    for (const auto& [name, expected] : cases) {
        Await(session.ClearSession());
        Await(session.LoadStorageFilesFromQuery(Folder(), {.DesiredCurrentFile = NewRecord(name)}));
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(Current(), name);
    }
}

TEST_F(SessionLoading, ListsSubfoldersBeforeTheirParentAndSurvivesLinkLoops) {
    Write({"r.jpg", "B/b.jpg", "A/a.jpg", "A/A1/a1.jpg"});
    // Link targets count from the folder that holds the link: A/up leads back to the root and
    // would loop, and A/across leads to B, whose file must still appear once, under its real path.
    std::filesystem::create_directory_symlink("..", folder / "A/up");
    std::filesystem::create_directory_symlink("../B", folder / "A/across");
    Open({}, {.IncludeSubfolders = true, .SetCurrentFileToFirst = true});
    EXPECT_EQ(Shown(), (Names{"A/A1/a1.jpg", "A/a.jpg", "B/b.jpg", "r.jpg"}));
    EXPECT_EQ(Current(), "A/A1/a1.jpg");
}

TEST_F(SessionLoading, ChainsTheBlocksAndSourcesOfAListAfterItsPlace) {
    Write({"first.jpg", "last.jpg", "sub/s.jpg", "t.jpg", "notes.txt"});
    Await(session.AddFiles({NewRecord("first.jpg"), NewRecord("last.jpg")}, {.SetCurrentFileIfNone = true}));
    Names expected = Numbered(200);
    Write(expected);
    std::vector<StorageItemPtr> items;
    for (const std::string& name : expected)
        items.push_back(File(name));
    // The missing file, the missing folder and the text file add nothing, but must not stop the
    // items after them. The sub folder adds its one picture at its place in the list.
    items.insert(items.end(),
                 {File("missing.jpg"), Folder("missing"), Folder("sub"), File("notes.txt"), File("t.jpg")});

    // With false the insertion goes behind first.jpg, so the 200 numbered files, sub/s.jpg and
    // t.jpg all land between first.jpg and last.jpg.
    Await(session.LoadStorageItemsFromList(items, {.InsertData = {Record("first.jpg"), false}}));
    expected.insert(expected.begin(), "first.jpg");
    expected.insert(expected.end(), {"sub/s.jpg", "t.jpg", "last.jpg"});
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Current(), "first.jpg");
}

TEST_F(SessionLoading, StartsAtTheFirstFileOfTheChosenOrderUnlessTheUserHasMoved) {
    Set(&SessionSettings::OrderOption, OrderOption::NameDescending);
    Open({"a.jpg", "b.jpg", "c.jpg"}, {.SetCurrentFileToFirst = true});
    EXPECT_EQ(Current(), "c.jpg");

    Await(session.ClearSession());
    // Moves to b.jpg while the files are listed but still being ordered. The load must then leave
    // the current file alone, although it was asked to start at the first one, c.jpg.
    QObject::connect(&session, &PhotoSession::StorageFilesLoadedOrFiltered, [&] {
        if (session.IsOrderingFiles())
            session.SetCurrentFile(Record("b.jpg"));
    });
    Open({}, {.SetCurrentFileToFirst = true});
    EXPECT_EQ(Current(), "b.jpg");
}

TEST_F(SessionLoading, CancellingCompletesLoadsAndKeepsOtherRequests) {
    Write({"b/2.jpg", "c/3.jpg", "x.jpg"});
    for (const std::string& name : Numbered(300))
        folder.Write("a/" + name);
    // The other requests come while the first load is surely under way, as it lists its first files: a load that
    // has little to read can be over before its call returns.
    Task<CustomFileList> waiting;
    Task<> ordering;
    Task<CustomFileList> adding;
    bool isUnderWay = false;
    QObject::connect(&session, &PhotoSession::CurrentFileChanged, [&] {
        // The requests below can change the current file themselves, so only the first signal may
        // issue them.
        if (std::exchange(isUnderWay, true))
            return;
        waiting = session.LoadStorageItemsFromList({Folder("b")});
        ordering = session.UpdateOrder();
        adding = session.AddFiles({NewRecord("x.jpg")});
        EXPECT_TRUE(session.IsLoadingFiles() && session.CanClearSession() && session.HasActiveAsyncFileOperations());
        session.CancelLoadingOrdering();
    });
    const auto running = session.LoadStorageItemsFromList({Folder("a")}, {.SetCurrentFileToFirst = true});
    ASSERT_TRUE(WaitUntil([&] { return isUnderWay; }));

    // A load requested after the cancelling runs as usual. The earlier requests must be over when
    // it ends, since their results are read below without another wait.
    Await(session.LoadStorageItemsFromList({Folder("c")}));
    const CustomFileList listed = running.Result();
    EXPECT_THAT(listed.size(), testing::AllOf(testing::Gt(0U), testing::Lt(300U)));
    EXPECT_TRUE(waiting.Result().empty() && ordering.IsCompleted());
    EXPECT_EQ(NamesOf(adding.Result()), Names{"x.jpg"});
    // The cancelled load keeps the part of a/ it had listed, the waiting load of b/ gives nothing,
    // and x.jpg is still added, ahead of the later c/3.jpg.
    Names expected = NamesOf(listed);
    expected.insert(expected.end(), {"x.jpg", "c/3.jpg"});
    EXPECT_EQ(Shown(), expected);
    EXPECT_FALSE(session.HasActiveAsyncFileOperations());
}

TEST_F(SessionLoading, ClearingInTheMiddleOfALoadLeavesNothing) {
    Write(Numbered(500));
    Task<> cleared;
    QObject::connect(&session, &PhotoSession::CurrentFileChanged, [&] {
        // Clearing takes the current file away; without this check, a signal for that would start
        // another clearing.
        if (session.CurrentFile())
            cleared = session.ClearSession();
    });
    QSignalSpy canClearChanges(&session, &PhotoSession::CanClearSessionChanged);
    EXPECT_LT(Await(session.LoadStorageItemsFromList({Folder()}, {.SetCurrentFileToFirst = true})).size(), 500U);
    Await(cleared);
    EXPECT_EQ(Shown(), Names());
    EXPECT_EQ(Current(), "");
    EXPECT_FALSE(session.CanClearSession());
    // One change when the load makes the session clearable, and one when the clearing is done.
    EXPECT_EQ(canClearChanges.size(), 2);
}

TEST_F(SessionLoading, ASessionCanGoAtAnyMomentOfItsWork) {
    Write(Numbered(300));
    SessionSettings settings;
    settings.WatchFolderContents = true;
    // Each turn lets the session live for one more check of the wait below, so that it ends at a
    // different point of its work: turn 0 ends at once, turn 3 at the fourth check.
    for (int turns = 0; turns < 24; ++turns) {
        auto doomed = std::make_unique<PhotoSession>(dispatcher);
        settings.OrderOption = turns % 2 ? OrderOption::FileSizeAscending : OrderOption::WidthAscending;
        doomed->SetCurrentSessionSettings(settings);
        const auto load = doomed->LoadStorageItemsFromList({Folder()});
        const auto next = doomed->UpdateOrder();
        int left = turns;
        ASSERT_TRUE(WaitUntil([&] { return left-- == 0; }));
        // Every third turn ends the session with Destroy() first, after which it stays usable but
        // empty. The other turns just delete it; in both cases the tasks must complete, or whoever
        // awaits them would wait forever.
        if (turns % 3 == 0) {
            doomed->Destroy();
            Await(next);
            EXPECT_TRUE(doomed->FilesInGivenOrder().empty());
            EXPECT_TRUE(Await(doomed->LoadStorageItemsFromList({Folder()})).empty());
        }
        doomed = nullptr;
        EXPECT_TRUE(load.IsCompleted() && next.IsCompleted());
    }
}

} // namespace
} // namespace Vistaloom::Testing
