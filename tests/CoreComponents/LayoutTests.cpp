/*
 * Checks where the layout code puts things, by exact pixel positions. The wrap panel tests ask for
 * the height at a width, then set the geometry by hand and read the items' places back, so that
 * measuring and placing are held to the same answer. The virtual stack tests run in a window with
 * a scroll area instead, and call Settle() after a change before they read anything.
 */
#include "CoreComponents/Layout/CustomVirtualStackPanel.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QLabel>
#include <QScrollBar>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

TEST(WrapPanel, BreaksAndAlignsRowsAndSkipsHiddenItems) {
    using enum ContentAlignment;
    QWidget page;
    auto* panel = new WrapPanel(10, 5);
    page.setLayout(panel);
    // Adding the items makes them children of the page although they live on the stack. They are
    // declared after it so that they are destroyed first and leave it; the other way round, the
    // page would delete them.
    QWidget items[4];
    for (QWidget& item : items) {
        item.setFixedSize(40, 20);
        panel->addWidget(&item);
    }
    items[1].hide();
    page.show();
    // The hidden item takes neither room nor spacing. Two of the other three need 40 + 10 + 40 =
    // 90, so 100 gives two rows, 20 + 5 + 20 = 45. All three need exactly 140, which still counts
    // as fitting.
    EXPECT_EQ(panel->heightForWidth(100), 45);
    EXPECT_EQ(panel->heightForWidth(140), 20);

    // Lefts of items 0, 2 and 3 at width 110. The first row leaves 20 over and the second 70, so
    // Center shifts them by 10 and 35, End by 20 and 70. Stretch makes item 2 end at 110 but
    // centres item 3, which is alone in its row.
    const std::pair<ContentAlignment, std::array<int, 3>> cases[] = {
        {Start, {0, 50, 0}}, {Center, {10, 60, 35}}, {End, {20, 70, 70}}, {Stretch, {0, 70, 35}}};
    for (const auto& [alignment, lefts] : cases) {
        panel->SetContentAlignment(alignment);
        panel->setGeometry({0, 0, 110, 100});
        EXPECT_EQ((std::array{items[0].x(), items[2].x(), items[3].x()}), lefts);
        EXPECT_EQ(items[3].y(), 25);
    }
}

// Boxes under the handles of a slider read in order: on one row spread along it, or one above the other, never two on
// one row with the third under the middle.
TEST(WrapPanel, OneRowOrOneEachKeepsTheOrder) {
    QWidget page;
    auto* panel = new WrapPanel(10, 5);
    panel->SetContentAlignment(ContentAlignment::Stretch);
    panel->SetOneRowOrOneEach(true);
    page.setLayout(panel);
    QWidget items[3];
    for (QWidget& item : items) {
        item.setFixedSize(40, 20);
        panel->addWidget(&item);
    }
    page.show();
    // Three on a row need 140. At 160 the 20 left over widen both gaps from 10 to 20; at 161 the
    // odd pixel goes to the last item, which has to end at 161. At 110 two would fit, yet each
    // gets a row, 25 apart.
    const struct {
        int Width;
        std::array<QPoint, 3> Items;
    } cases[] = {
        // Stretched, the last ends where the line does, as the last of a line of two would.
        {160, {{{0, 0}, {60, 0}, {120, 0}}}},
        {161, {{{0, 0}, {60, 0}, {121, 0}}}},
        {110, {{{0, 0}, {0, 25}, {0, 50}}}},
    };
    for (const auto& [width, places] : cases) {
        EXPECT_EQ(panel->heightForWidth(width), 20 + places.back().y()) << width;
        panel->setGeometry({0, 0, width, 100});
        EXPECT_EQ((std::array{items[0].pos(), items[1].pos(), items[2].pos()}), places) << width;
    }
}

// Places are read line by line and each line from the left; places whose heights overlap share a line.
TEST(ReadingOrder, PutsPlacesOfOverlappingHeightOnOneLine) {
    const struct {
        const char* Case;
        std::vector<QRect> Places;
        // Indexes into Places, in the order they are read.
        std::vector<std::size_t> Order;
    } cases[] = {
        // Centred at 111 and 112: one line however the middles fall.
        {"a bar of buttons one pixel apart", {{200, 96, 40, 30}, {100, 98, 40, 28}, {300, 96, 40, 30}}, {1, 0, 2}},
        {"a small button beside a box", {{120, 9, 16, 16}, {0, 2, 110, 30}}, {1, 0}},
        {"two rows", {{0, 40, 50, 30}, {60, 0, 50, 30}, {0, 0, 50, 30}}, {2, 1, 0}},
        // A tall place shares its line with the first of the rows beside it.
        {"a tall place beside rows",
         {{60, 40, 50, 30}, {60, 0, 50, 30}, {0, 0, 50, 400}, {0, 410, 50, 30}},
         {2, 1, 0, 3}},
        {"rows that only touch", {{0, 30, 50, 30}, {60, 0, 50, 30}}, {1, 0}},
    };
    for (const auto& [name, places, order] : cases)
        EXPECT_EQ(ReadingOrder(places), order) << name;
}

TEST(WrapPanel, ShowsASeparatorOnlyBetweenTwoItemsOfOneRow) {
    // Gives its size only as a hint: a fixed width would keep an unused bar from shrinking to 0.
    struct Bar : QWidget {
        QSize sizeHint() const override { return {10, 20}; }
    };
    QWidget page;
    auto* panel = new WrapPanel(0, 5);
    page.setLayout(panel);
    QWidget items[3];
    Bar bars[2];
    for (int i = 0; i < 3; ++i) {
        items[i].setFixedSize(40, 20);
        if (i > 0)
            panel->AddSeparator(&bars[i - 1]);
        panel->addWidget(&items[i]);
    }
    page.show();

    // The last item would fit by itself at 130, but not with the bar that it brings.
    const struct {
        // One row needs 40 + 10 + 40 + 10 + 40 = 140. At 60 not even two items with their bar fit,
        // as they need 90, so both bars end up with no width.
        int Width;
        std::array<QPoint, 3> Items;
        std::array<int, 2> BarWidths;
    } cases[] = {
        {140, {{{0, 0}, {50, 0}, {100, 0}}}, {10, 10}},
        {130, {{{0, 0}, {50, 0}, {0, 25}}}, {10, 0}},
        {60, {{{0, 0}, {0, 25}, {0, 50}}}, {0, 0}},
    };
    for (const auto& [width, lefts, barWidths] : cases) {
        EXPECT_EQ(panel->heightForWidth(width), 20 + 25 * (lefts.back().y() / 25)) << width;
        panel->setGeometry({0, 0, width, 100});
        EXPECT_EQ((std::array{items[0].pos(), items[1].pos(), items[2].pos()}), lefts) << width;
        EXPECT_EQ((std::array{bars[0].width(), bars[1].width()}), barWidths) << width;
    }
}

namespace {

// Length can be changed before the list is handed over again; at 0 the item gets no container.
struct Line : ICustomVirtualStackPanelData {
    explicit Line(int number) : Number(number) {}
    double DesiredLength() const override { return Length; }

    int Number;
    double Length = 20;
};

struct VirtualStack : testing::Test {
    VirtualStack() {
        for (int i = 0; i < 100'000; ++i)
            lines.push_back(std::make_shared<Line>(i));
        panel->SetItemsSource(lines);
        area.setFixedHeight(400);
        Settle();
    }

    void ScrollTo(int position) {
        area.verticalScrollBar()->setValue(position);
        Settle();
    }

    // The casts are unchecked: they hold because the factory given to the panel makes only labels
    // and the list holds only Lines. The number becomes the label's text, by which a test finds
    // the label.
    static void Bind(QWidget& label, const CustomVirtualStackPanel::Item& line) {
        static_cast<QLabel&>(label).setNum(static_cast<Line&>(*line).Number);
    }

    // Members are initialised in the order declared, and area's initialiser uses both window and
    // panel, so it has to stay last.
    TestWindow window;
    std::vector<CustomVirtualStackPanel::Item> lines;
    CustomVirtualStackPanel* panel = new CustomVirtualStackPanel({[] { return new QLabel; }, Bind});
    ScrollArea& area = window.Add(new ScrollArea(Group(Column({panel}))));
};

} // namespace

TEST_F(VirtualStack, ScrollingAHundredThousandItemsReusesAFewContainers) {
    for (const int first : {50'000, 7, 99'900, 1'000}) {
        // Stops half a row down. For 1'000 the view spans 20'010 to 20'410 and cuts through rows
        // 1'000 and 1'020, so 21 rows show and the range includes both its ends.
        ScrollTo(first * 20 + 10);
        EXPECT_EQ(panel->VisibleIndexes(), (IndexRange{first, first + 20}));
        EXPECT_EQ(Find<QLabel>(window, QString::number(first + 20)).y(), (first + 20) * 20);
    }
    // Twenty more rows are kept on either side of the visible ones, 61 in all. The limit on
    // children leaves room for only two others, so containers from the earlier jumps cannot pile
    // up.
    EXPECT_EQ(panel->CacheIndexes(), (IndexRange{980, 1040}));
    EXPECT_LE(panel->children().size(), 63);
}

TEST_F(VirtualStack, ContainersStayWithTheirItemsWhenTheListChanges) {
    const QWidget* container = panel->ContainerFromItem(lines[3].get());
    // The item at 3 moves to 1 and has to keep its container, which follows the item and not the
    // index. The item before it loses its length, so that container lands at 0 and not at 20.
    std::swap(lines[1], lines[3]);
    static_cast<Line&>(*lines[0]).Length = 0;
    panel->SetItemsSource(lines);
    Settle();
    EXPECT_EQ(panel->ItemFromContainer(container), lines[1]);
    EXPECT_EQ(container->y(), 0);
    EXPECT_EQ(panel->ContainerFromItem(lines[0].get()), nullptr);

    panel->SetItemsSource({});
    Settle();
    EXPECT_EQ(panel->VisibleIndexes(), IndexRange{});
    EXPECT_EQ(TryFind<QLabel>(window), nullptr);
}
