/*
 * Checks the orders a session can give its files: each sort key in both directions, ties, the
 * random order, cancelling, and an order that arrives after the list has changed. All but the last
 * test go through the session's settings, where a new order may finish later than the call that
 * chose it, so they wait before they compare. The last one drives a SessionFileList directly, to
 * fix the exact sequence of changes.
 */
#include "Session/SessionFileList.h"
#include "Session/SessionFixture.h"
#include "Support/Media/MediaFixtures.h"

namespace Vistaloom::Testing {
namespace {

using SessionOrdering = SessionFixture;
using enum OrderOption;

TEST_F(SessionOrdering, SortsByEveryKeyInBothDirections) {
    // Pads the content with zero bytes to the given size and sets the modification time back, so
    // that size and time are known for each file. The JPEG data must be shorter than the size, or
    // resize would cut it off.
    const auto add = [&](const std::string& name, std::string content, std::size_t size, int hoursAgo) {
        content.resize(size);
        const auto path = folder.Write(name, content);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(hoursAgo));
    };
    add("y/a.jpg", MakeJpeg({.Size{40, 10}, .DateTaken = "2020:01:01 12:00:00+05:00", .Rating = 2}), 9000, 2);
    add("x/b.jpg", MakeJpeg({.Size{20, 50}, .DateTaken = "2020:01:01 10:00:00+00:00", .Rating = 5}), 7000, 1);
    add("z/c.jpg", MakeJpeg({.Size{30, 30}}), 8000, 4);
    add("x/d.jpg", "not an image", 10000, 3);
    // The items come as c, a, d, b, which is the Given order "cadb" and also decides ties: c and d
    // have no rating and stay in that sequence in both rating orders.
    Await(session.LoadStorageItemsFromList({File("z/c.jpg"), File("y/a.jpg"), File("x/d.jpg"), File("x/b.jpg")}));

    // Dates taken compare as moments in time: a is 12:00 at +05:00, thus 07:00 UTC, and precedes b
    // at 10:00 UTC. The unreadable d has no dimensions; it counts as smallest in width, height and
    // area, but as largest in aspect ratio.
    const std::pair<OrderOption, std::string> cases[] = {
        {NameAscending, "abcd"},         {NameDescending, "dcba"},         {PathAscending, "bdac"},
        {PathDescending, "cadb"},        {DateTakenAscending, "abcd"},     {DateTakenDescending, "dcba"},
        {DateModifiedAscending, "cdab"}, {DateModifiedDescending, "badc"}, {RatingAscending, "cdab"},
        {RatingDescending, "bacd"},      {FileSizeAscending, "bcad"},      {FileSizeDescending, "dacb"},
        {WidthAscending, "dbca"},        {WidthDescending, "acbd"},        {HeightAscending, "dacb"},
        {HeightDescending, "bcad"},      {AreaAscending, "dacb"},          {AreaDescending, "bcad"},
        {AspectRatioAscending, "bcad"},  {AspectRatioDescending, "dacb"},  {Given, "cadb"},
    };
    const auto letters = [&] {
        // Each name is a folder letter, a slash and the file's letter, so index 2 of "x/b.jpg" is
        // b.
        std::string shown;
        for (const std::string& name : Shown())
            shown += name[2];
        return shown;
    };
    for (const auto& [order, expected] : cases) {
        Set(&SessionSettings::OrderOption, order);
        // The new order may start a moment after the setting, so the wait is for the order itself.
        EXPECT_TRUE(WaitUntil([&] { return !session.IsOrderingFiles() && letters() == expected; }))
            << int(order) << " gave " << letters() << ", not " << expected;
        EXPECT_EQ(Current(), "z/c.jpg");
    }
}

// By value 10 is above 2, so img10 leads the descending order; by character 2 is above 1, so it
// comes last. The two img2 names differ only in case and keep their given order, even when
// descending.
TEST_F(SessionOrdering, NumbersCountByValueOnlyWhenAllowedAndEqualNamesStayAsTheyWere) {
    Set(&SessionSettings::OrderOption, NameDescending);
    Open({"a/img2.jpg", "b/IMG2.jpg", "img10.jpg"}, {.IncludeSubfolders = true});
    EXPECT_EQ(Shown(), (Names{"img10.jpg", "a/img2.jpg", "b/IMG2.jpg"}));
    Set(&SessionSettings::OrderAllowForNumbers, false);
    EXPECT_TRUE(ComesToShow({"a/img2.jpg", "b/IMG2.jpg", "img10.jpg"}));
}

TEST_F(SessionOrdering, TheRandomOrderStartsAtItsFirstFileAndLastsUntilItIsDrawnAgain) {
    Open(Numbered(50));
    // Goes through Given so that Random is chosen anew each time. The same sequence must come back
    // until RegenerateRandomOrders() is called.
    const auto shuffle = [&] {
        Set(&SessionSettings::OrderOption, Given);
        Set(&SessionSettings::OrderOption, Random);
        Await(session.UpdateOrder());
        EXPECT_EQ(session.CurrentFileFilteredIndex(), 0);
        return Shown();
    };
    const Names first = shuffle();
    EXPECT_NE(first, Numbered(50));
    EXPECT_EQ(shuffle(), first);
    session.RegenerateRandomOrders();
    EXPECT_NE(shuffle(), first);
}

TEST_F(SessionOrdering, ACancelledOrderingEndsWithAllFiles) {
    Open(Numbered(200));
    for (const OrderOption order : {RatingDescending, FileSizeAscending}) {
        Set(&SessionSettings::OrderOption, order);
        // Read straight after the setting, before the ordering has dealt with any file, so all 200
        // remain.
        EXPECT_EQ(session.OrderingProgress().Remaining, 200);
        session.CancelLoadingOrdering();
        ASSERT_TRUE(WaitUntil([&] { return !session.IsOrderingFiles(); }));
        // How far the sorting came is left open; what counts is that no file is lost or doubled.
        EXPECT_THAT(Shown(), testing::UnorderedElementsAreArray(Numbered(200)));
        EXPECT_EQ(session.OrderingProgress().Total, 0);
    }
}

TEST_F(SessionOrdering, AnOrderThatArrivesLateMeetsTheListAsItIsNow) {
    SessionFileList list(session.FileMediaLoader());
    const CustomFileList snapshot{NewRecord("a.jpg"), NewRecord("b.jpg"), NewRecord("c.jpg")};
    list.Insert({{InsertFileData::AtEnd(), snapshot}}, CustomFileAddedGroup::Single);
    list.Remove({snapshot[1]}, false);
    list.Insert({{{nullptr, false}, {NewRecord("new.jpg")}}}, CustomFileAddedGroup::Single);
    // The numbers are indices into the snapshot, so 2, 1, 0 means c, b, a. Since then b.jpg has
    // been removed and is skipped, and new.jpg, unknown to the snapshot, goes to the end although
    // it was inserted at the front.
    list.SetOrder(snapshot, std::array{2, 1, 0});
    EXPECT_EQ(NamesOf(list.Ordered().Files()), (Names{"c.jpg", "a.jpg", "new.jpg"}));
}

} // namespace
} // namespace Vistaloom::Testing
