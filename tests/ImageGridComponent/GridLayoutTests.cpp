/*
 * Tests the arrangement of cells into lines and the sizes those cells get from the settings. The
 * layout works on plain numbers, so no window is needed. Its main promise is that what is in view
 * stays put while cells elsewhere change size, appear or vanish, even if lines outside the view
 * are then broken differently. Particular cases check this by comparing positions before and
 * after, and a long random run checks that the lines remain well formed.
 */
#include "ImageGridComponent/Layout/GridLayout.h"
#include "ImageGridComponent/Layout/ImageGridMetrics.h"
#include "Imaging/Metadata/MediaProperties.h"

#include <numeric>
#include <random>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using Cells = std::vector<GridLayout::Cell>;
using testing::ElementsAre;

// Lines are filled up to LineLength, and Extent is how much shows in the direction of scrolling.
constexpr GridLayout::Viewport view{.LineLength = 400, .Extent = 300};

/// The first cell and the place in the view of each line that shows.
std::vector<std::pair<int, double>> Shown(const GridLayout& layout) {
    std::vector<std::pair<int, double>> shown;
    for (const auto& line : layout.LinesInView())
        shown.emplace_back(line.Begin, line.Position - layout.Scroll());
    return shown;
}

std::vector<int> LineStarts(const GridLayout& layout) {
    std::vector<int> starts;
    // So large a margin around the view takes in every line, wherever the layout is scrolled.
    for (const auto& line : layout.LinesInView(1e9))
        starts.push_back(line.Begin);
    return starts;
}

TEST(GridLayout, WrapsUnequalCellsAndGivesNoPlaceToEmptyOnes) {
    GridLayout layout;
    layout.Reset(view, {{150, 100}, {250, 60}, {}, {100, 100}, {500, 80}, {10, 100}});
    // 150 and 250 fill the first line exactly, and the empty cell joins it at no cost. The cell of
    // 500 is longer than any line and gets one to itself.
    EXPECT_THAT(LineStarts(layout), ElementsAre(0, 3, 4, 5));
    // The lines are 100, 100, 80 and 100 thick, which makes 380, and 300 of that is in view.
    EXPECT_EQ(layout.MaxScroll(), 80);
    layout.ScrollTo(1000);
    EXPECT_EQ(layout.Scroll(), 80);

    layout.Reset(view, {});
    EXPECT_EQ(layout.Scroll(), 0);
    EXPECT_TRUE(layout.LinesInView().empty());
}

TEST(GridLayout, SizesThatArriveOutsideTheViewMoveNothingInIt) {
    GridLayout layout;
    layout.Reset(view, Cells(1000, {130, 100}));
    layout.ScrollTo(15'030);
    const auto before = Shown(layout);
    layout.SetCell(0, {390, 100});
    // The view reaches to cell 461, so a distance of 20 keeps both changed cells outside it.
    for (int distance = 20; distance < 400; ++distance) {
        layout.SetCell(450 - distance, {70, 90});
        layout.SetCell(450 + distance, {190, 100});
        layout.Reflow();
        // Places are relative to the view, so the scroll position itself may change to make up for
        // lines that grew above.
        ASSERT_EQ(Shown(layout), before);
    }

    layout.Reset({.LineLength = view.LineLength, .Extent = view.Extent - 10}, layout.Cells());
    EXPECT_EQ(Shown(layout), before);
}

TEST(GridLayout, TheFirstLineIsFullWhenItComesIntoView) {
    GridLayout layout;
    layout.Reset(view, Cells(100, {100, 100}));
    layout.ScrollTo(1000);
    // The function maps each old index to its new one. Here a cell is inserted in front, so all of
    // them move up by one.
    layout.ReplaceItems(Cells(101, {100, 100}), [](int index) { return index + 1; }, 0);
    // The lines behind keep their starts so that nothing in view moves, which leaves the new cell
    // alone in the first line. Once that line comes into view it is filled with four cells again.
    EXPECT_EQ(layout.LineOf(0).End, 1);
    layout.ScrollTo(0);
    EXPECT_EQ(layout.LineOf(0).End, 4);
}

TEST(GridLayout, WhenAllInViewIsRemovedTheFallbackTakesItsPlace) {
    GridLayout layout;
    layout.Reset(view, Cells(100, {100, 100}));
    layout.ScrollTo(2000);
    // The view starts at cell 80, and everything from 60 on is removed, marked by -1. With nothing
    // left to hold on to, cell 20 goes to the top.
    layout.ReplaceItems(Cells(60, {100, 100}), [](int index) { return index < 60 ? index : -1; }, 20);
    EXPECT_EQ(Shown(layout).front(), std::pair(20, 0.0));
}

TEST(GridLayout, AnyRunOfChangesLeavesEveryCellInOneLineThatFits) {
    std::mt19937 random(7);
    // The limit must be above zero, since it is a divisor.
    const auto upTo = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto anyCell = [&] {
        // One cell in ten is empty. The others are at most 399 long, so each fits into a line and
        // the length check below can hold for all of them.
        return upTo(10) == 0 ? GridLayout::Cell{} : GridLayout::Cell{20.f + upTo(380), 50.f + upTo(50)};
    };
    GridLayout layout;
    layout.Reset(view, Cells(200, {100, 100}));
    for (int step = 0; step < 3000; ++step) {
        Cells cells = layout.Cells();
        const int count = static_cast<int>(cells.size());
        const int at = upTo(count);
        switch (upTo(5)) {
        // The target can be negative, which exercises the limit at the top.
        case 0: layout.ScrollTo(upTo(count * 50) - 200); break;
        case 1: layout.ScrollToCenter(at); break;
        case 2:
            layout.SetCell(at, anyCell());
            layout.SetCell(upTo(count), anyCell());
            layout.Reflow();
            break;
        case 3:
            cells.insert(cells.begin() + at, anyCell());
            // Cells from the insertion point on move up by one; those before it keep their index.
            layout.ReplaceItems(cells, [&](int index) { return index + (index >= at); }, 0);
            break;
        default:
            cells.erase(cells.begin() + at);
            // The removed cell maps to -1 and those behind it move down by one.
            layout.ReplaceItems(cells, [&](int index) { return index == at ? -1 : index - (index > at); }, 0);
        }

        const auto all = layout.Cells().begin();
        int next = 0;
        for (const auto& line : layout.LinesInView(1e9)) {
            // Each line must begin where the one before it ended, so no cell is left out or placed
            // twice.
            ASSERT_EQ(line.Begin, std::exchange(next, line.End)) << step;
            const auto add = [](float sum, GridLayout::Cell cell) { return sum + cell.Length; };
            // All lengths are small whole numbers, which float adds without error, so exact
            // equality is justified.
            ASSERT_EQ(line.Length, std::accumulate(all + line.Begin, all + line.End, 0.f, add)) << step;
            ASSERT_LE(line.Length, view.LineLength) << step;
        }
        // Empty cells at the very end may be a line without thickness.
        ASSERT_TRUE(std::all_of(all + next, layout.Cells().end(), [](auto cell) { return cell.Length == 0; })) << step;
    }
}

// By default a picture is fitted to a height of 150, so 3000 by 2000 becomes 225 by 150. The
// sliver would be 5 wide, but its cell gets 150 / 8 = 18.75. Outer is the whole cell and Image the
// picture within it, so they differ where the cell has a minimum width, a fixed ratio or room for
// details.
TEST(ImageGridMetrics, SizesCellsByTheSettings) {
    using Settings = ThumbnailViewSettings;
    const struct {
        const char* Name;
        Settings With;
        QSize Picture;
        QSizeF Outer;
        QSizeF Image;
    } cases[] = {
        {"landscape", {}, {3000, 2000}, {225, 150}, {225, 150}},
        {"portrait", {}, {2000, 3000}, {100, 150}, {100, 150}},
        {"a sliver gets an eighth", {}, {100, 3000}, {18.75, 150}, {5, 150}},
        {"no wider than the view", {}, {10000, 1000}, {985, 98.5}, {985, 98.5}},
        {"not enlarged", {}, {64, 48}, {64, 48}, {64, 48}},
        {"enlarged", {.MaxScale = std::nullopt}, {64, 48}, {200, 150}, {200, 150}},
        {"square cells",
         {.WidthOption = ThumbnailWidthOption::SpecifyRatio, .CustomWidthRatio = Size{1, 1}},
         {2000, 3000},
         {150, 150},
         {100, 150}},
        {"fixed width",
         {.WidthOption = ThumbnailWidthOption::SpecifyValue, .CustomWidth = 90},
         {3000, 2000},
         {90, 60},
         {90, 60}},
        {"details below, at twice the text size",
         {.ImageInfo = ImageInfoOption::ExtendedInfo, .ImageInfoRating = true},
         {2000, 3000},
         {140, 150 + 2 * 85},
         {100, 150}},
        {"details on the image",
         {.ImageInfo = ImageInfoOption::BasicInfo, .ImageInfoLocation = ThumbnailInfoLocation::OnTopOfImage},
         {32, 16},
         {120, 55},
         {32, 16}},
    };
    for (const auto& each : cases) {
        const auto metrics = ImageGridMetrics::FromSettings(each.With, {.DipPixelSize = 1}, 2);
        const BasicMediaProperties properties{.Width = each.Picture.width(), .Height = each.Picture.height()};
        const auto size = metrics.ComputeItemSize(&properties, 1.5, {1000, 800});
        EXPECT_TRUE(size.Outer == each.Outer && size.Image == each.Image) << each.Name;
    }
}

} // namespace
} // namespace Vistaloom
