/*
 * Covers what a PhotoSession does with files it has already listed: removing, inserting,
 * filtering, flagging and selecting them, and how the current file moves along. Further tests deal
 * with settings, the size at which media are decoded and the signals that announce state changes.
 * Filters, flags and selection take effect within the call, so these tests compare at once, while
 * removing and inserting return tasks that are awaited first.
 */
#include "Session/SessionFixture.h"

#include <QSignalSpy>

namespace Vistaloom::Testing {
namespace {

class PhotoSessionTest : public SessionFixture {
protected:
    // Starts from the options in force, so that only the flag filter changes.
    void FilterByFlag(FlaggedFilterOption option) {
        SessionFileFilterOptions options = session.FilterOptions();
        options.FlaggedFilter = option;
        session.SetFilterOptions(options);
    }
};

// The steps build on each other. Removing 3 and 2 while 2 is current leaves 1, 4, 5, 6 and moves
// to 4; removing 5 and 6 leaves nothing behind them, so the last file before them, 1, is taken.
TEST_F(PhotoSessionTest, RemovingTheCurrentFileMovesToTheNextThatRemains) {
    Open(Numbered(7));
    session.SetCurrentFile(Record("2.jpg"));
    const std::pair<Names, std::string> steps[] = {
        {{"0.jpg"}, "2.jpg"}, {{"3.jpg", "2.jpg"}, "4.jpg"}, {{"4.jpg"}, "5.jpg"}, {{"5.jpg", "6.jpg"}, "1.jpg"},
        {{"1.jpg"}, ""},
    };
    for (const auto& [leaving, expected] : steps) {
        EXPECT_EQ(Await(session.RemoveFiles(Records(leaving), true)).size(), leaving.size());
        EXPECT_EQ(Current(), expected);
    }
    EXPECT_FALSE(session.CanClearSession());
}

TEST_F(PhotoSessionTest, InsertsAtItsPlaceAndKeepsPositionsRight) {
    Open({"a.jpg", "b.jpg"});
    // Only after.JPG goes in: the text file is refused, and b.jpg is already listed and neither
    // moves nor appears twice.
    Await(
        session.InsertFiles({Record("a.jpg"), false}, {NewRecord("after.JPG"), NewRecord("no.txt"), Record("b.jpg")}));
    Await(session.InsertFiles({Record("a.jpg"), true}, {NewRecord("before.jpg")}));
    // Without a reference file the insertion goes to the front; with one that is not listed, as in
    // the next call, it goes to the end.
    Await(session.InsertFiles({nullptr, false}, {NewRecord("start.jpg")}));
    Await(session.InsertFiles({NewRecord("unlisted.jpg"), true}, {NewRecord("end.jpg")}));
    EXPECT_EQ(Shown(), (Names{"start.jpg", "before.jpg", "a.jpg", "after.JPG", "b.jpg", "end.jpg"}));
    for (int index = 0; const CustomFilePtr& file : session.FilesFiltered())
        EXPECT_EQ(session.GetFileFilteredIndex(file), index++);
}

TEST_F(PhotoSessionTest, FiltersByType) {
    Open({"a.JPG", "b.jfif", "c.png", "d.gif", "e.cr2", "f.mp4"});
    using enum FileTypeFilterOption;
    // In a custom filter the star counts only when it stands alone: "png, .GIF, *" still shows
    // just two files. Extensions match with or without the dot and in either case. The names of
    // the last entry are taken here, before the loop sets its first filter.
    const std::tuple<FileTypeFilterOption, QString, Names> cases[] = {
        {NonRaw, {}, {"a.JPG", "b.jfif", "c.png", "d.gif", "f.mp4"}},
        {Raw, {}, {"e.cr2"}},
        {Jpeg, {}, {"a.JPG", "b.jfif"}},
        {Png, {}, {"c.png"}},
        {Gif, {}, {"d.gif"}},
        {NonVideo, {}, {"a.JPG", "b.jfif", "c.png", "d.gif", "e.cr2"}},
        {ImageNonRaw, {}, {"a.JPG", "b.jfif", "c.png", "d.gif"}},
        {Video, {}, {"f.mp4"}},
        {Custom, "png, .GIF, *", {"c.png", "d.gif"}},
        {Custom, "*", NamesOf(session.FilesOrdered())},
    };
    for (const auto& [option, text, expected] : cases) {
        // The text is set before the option, so that the custom filter finds its own text as soon
        // as it is chosen.
        Set(&SessionSettings::FileTypeFilterString, text);
        Set(&SessionSettings::FileTypeFilterOption, option);
        EXPECT_EQ(Shown(), expected);
        EXPECT_THAT(expected, testing::Contains(Current()));
    }
}

TEST_F(PhotoSessionTest, TheCurrentFileFollowsTheFlagFilterAndReturns) {
    Open(Numbered(5));
    session.SetCurrentFile(Record("2.jpg"));
    FilterByFlag(FlaggedFilterOption::Flagged);
    EXPECT_EQ(Current(), "");
    // No file was flagged, so the current file had nowhere to go; once 2.jpg is shown again it
    // becomes current again.
    FilterByFlag(FlaggedFilterOption::Unflagged);
    EXPECT_EQ(Current(), "2.jpg");

    QSignalSpy flagged(&session, &PhotoSession::FilesFlagged);
    // Flagging hides both files, and the current file moves on from 2.jpg to 3.jpg, now second
    // after 0.jpg. The second call changes nothing and must send no signal.
    session.FlagFiles(Records({"2.jpg", "1.jpg"}));
    session.FlagFiles(Records({"2.jpg"}));
    EXPECT_EQ(flagged.size(), 1);
    EXPECT_EQ(Current(), "3.jpg");
    EXPECT_EQ(session.CurrentFileFilteredIndex(), 1);

    // New settings replace the session's own ones, but the flags and the flag filter are not part
    // of them and stay.
    session.SetSettings(AppSettings(), false);
    EXPECT_EQ(Shown(), (Names{"0.jpg", "3.jpg", "4.jpg"}));
    session.FlagFiles(session.FilesFiltered());
    EXPECT_EQ(Shown(), Names());
}

TEST_F(PhotoSessionTest, TheSelectionKeepsItsFocusAndPullsTheCurrentFile) {
    Open(Numbered(5));
    SessionSelection& selection = session.Selection();
    QSignalSpy selected(&session, &PhotoSession::FilesSelected);
    // Nothing is selected yet, so this sends no signal, just like the removal of the unselected
    // 0.jpg below. The two signals counted come from setting the selection and from removing
    // 3.jpg.
    selection.ClearSelectedFiles();
    // The repeated 3.jpg is taken once, and the order of the argument is kept. With true the
    // current file moves to the first selected file, not to the focus file.
    selection.SetSelectedFiles(Records({"3.jpg", "1.jpg", "4.jpg", "3.jpg"}), Record("4.jpg"), true);
    EXPECT_EQ(NamesOf(session.SelectedFiles()), (Names{"3.jpg", "1.jpg", "4.jpg"}));
    EXPECT_EQ(Current(), "3.jpg");

    selection.RemoveSelectedFile(Record("0.jpg"));
    selection.RemoveSelectedFile(Record("3.jpg"), true);
    EXPECT_EQ(Current(), "1.jpg");
    EXPECT_EQ(selected.size(), 2);

    // A file that leaves the session leaves the selection too. As 4.jpg had the focus, the focus
    // passes to 1.jpg, the one still selected.
    Await(session.RemoveFile(Record("4.jpg"), true));
    EXPECT_EQ(NameOf(selection.SelectedFocusFile()), "1.jpg");
    selection.AddSelectedFiles(session.FilesFiltered());
    Await(session.RemoveFiles(session.SelectedFiles(), true));
    EXPECT_TRUE(Shown().empty() && session.SelectedFiles().empty() && !selection.SelectedFocusFile());
}

TEST_F(PhotoSessionTest, DisablingVideoRemovesVideosAlsoFromARunningLoad) {
    Write({"a.jpg", "b.mp4"});
    QSignalSpy changes(&session, &PhotoSession::AllowedFileExtensionsChanged);
    // Not awaited on purpose, so that video is disabled while the load runs. The ordering
    // requested after it is awaited instead.
    session.LoadStorageItemsFromList({Folder()});
    Set(&SessionSettings::IsVideoEnabled, false);
    Set(&SessionSettings::IsVideoEnabled, false);
    Await(session.UpdateOrder());
    EXPECT_EQ(Shown(), Names{"a.jpg"});
    EXPECT_EQ(changes.size(), 1);
    EXPECT_THAT(session.AllowedFileExtensions(), testing::Not(testing::Contains(".mp4")));
}

TEST_F(PhotoSessionTest, KeepsItsOwnSettingsOnlyWhenAskedTo) {
    SessionSettings own;
    own.OrderOption = OrderOption::NameDescending;
    // Marks the order as changed by the session itself. With true, SetSettings keeps this group
    // and takes the unmarked settings from the saved ones; with false it takes them all.
    own.SetHasChanged(SettingsGroup::OrderOption);
    session.SetCurrentSessionSettings(own);
    AppSettings saved;
    saved.SavedSessionSettings.WatchFolderContents = true;
    saved.DisableParallelFileReads = true;

    session.SetSettings(saved, true);
    EXPECT_EQ(session.Settings().OrderOption, OrderOption::NameDescending);
    EXPECT_TRUE(session.Settings().WatchFolderContents && session.SavedAppSettings().DisableParallelFileReads);
    session.SetSettings(saved, false);
    EXPECT_EQ(session.Settings().OrderOption, OrderOption::Given);
}

TEST_F(PhotoSessionTest, DecodesAtTheShorterSideOfTheLayout) {
    Size layout;
    // Plays the part of the view that knows the layout; the session asks for the size through this
    // signal each time it builds the options.
    QObject::connect(&session, &PhotoSession::MediaLoadSizeRequested, [&](auto& args) { args.Size = layout; });
    const auto decodeSize = [&](Size size) {
        layout = size;
        const LoadMediaOptions options = session.GetMediaLoadOptions(NewRecord("a.jpg"));
        return std::pair(options.DecodePixelWidth.value_or(0), options.DecodePixelHeight.value_or(0));
    };
    // Only the shorter side is set, and the other stays empty, read here as 0. Halves go to the
    // even number: 601.5 becomes 602, but 600.5 becomes 600.
    EXPECT_EQ(decodeSize({1000, 601.5F}), std::pair(0, 602));
    EXPECT_EQ(decodeSize({600.5F, 1000}), std::pair(600, 0));
    Set(&SessionSettings::ImageRenderMode, CustomImageRenderMode::FullBitmapImage);
    EXPECT_EQ(decodeSize({600, 1000}), std::pair(0, 0));
}

TEST_F(PhotoSessionTest, AnnouncesBothEndsOfItsStates) {
    QSignalSpy loading(&session, &PhotoSession::IsLoadingSessionChanged);
    session.SetIsLoadingSession(true);
    session.SetIsLoadingSession(false);
    EXPECT_EQ(loading.size(), 2);

    QSignalSpy extended(&session, &PhotoSession::CanClearExtendedSessionChanged);
    // The reason makes only the extended session clearable and holds until it is disposed of,
    // which gives the second signal.
    auto reason = session.AddCanClearExtendedSessionReason();
    EXPECT_TRUE(session.CanClearExtendedSession() && !session.CanClearSession());
    reason.Dispose();
    EXPECT_EQ(extended.size(), 2);
}

} // namespace
} // namespace Vistaloom::Testing
