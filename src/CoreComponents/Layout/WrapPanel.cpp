/*
 * Places items in runs that wrap when the next item does not fit. Sizes are kept as a pair, along
 * the run and across it, so that the same code serves rows and columns. The size hint, the height
 * for a width and the placing each break the items into runs afresh; no result is kept between
 * them, and the setters only invalidate the layout. Breaking measures the items first, then
 * applies balancing, then the choice of one row or one item each.
 */
#include "CoreComponents/Layout/WrapPanel.h"

#include <QWidget>

#include <optional>

namespace Vistaloom {
namespace {

/// Where the items of a line go: the first at `Offset`, each after the one before and its gap, with the `Spread`
/// shared out between the gaps, so that a stretched line's last item ends at the line's end.
struct Distribution {
    int Offset;
    int Spread = 0;

    // Multiplying before dividing gives the last item the whole spread: 10 over four items comes
    // to 0, 3, 6 and 10.
    int ShareBefore(int index, int itemCount) const { return itemCount > 1 ? Spread * index / (itemCount - 1) : 0; }
};

Distribution Distribute(ContentAlignment alignment, int spare, int itemCount) {
    if (alignment != ContentAlignment::Stretch)
        return {AlignedOffset(alignment, spare)};
    // A single item has no gap to stretch, so it is centred instead: 20 spare puts it at 10.
    return itemCount > 1 ? Distribution{0, spare} : Distribution{spare / 2};
}

} // namespace

WrapPanel::WrapPanel(int horizontalSpacing, int verticalSpacing, Qt::Orientation orientation)
    : orientation(orientation), gaps(UvMeasure::Of(orientation, horizontalSpacing, verticalSpacing)) {
    // Replaces the margins that the style would otherwise give.
    setContentsMargins({});
}

void WrapPanel::SetContentAlignment(ContentAlignment horizontal, ContentAlignment vertical) {
    alongRun = orientation == Qt::Horizontal ? horizontal : vertical;
    acrossRuns = orientation == Qt::Horizontal ? vertical : horizontal;
    invalidate();
}

void WrapPanel::SetBalancesRows(bool value) {
    balancesRows = value;
    invalidate();
}

void WrapPanel::SetOneRowOrOneEach(bool value) {
    isOneRowOrOneEach = value;
    invalidate();
}

void WrapPanel::addItem(QLayoutItem* item) {
    items.push_back({std::unique_ptr<QLayoutItem>(item)});
    invalidate();
}

void WrapPanel::AddSeparator(QWidget* separator) {
    // Makes the separator a child of the layout's widget, which wrapping it in an item does not do
    // by itself.
    addChildWidget(separator);
    items.push_back({std::make_unique<QWidgetItem>(separator), true});
    invalidate();
}

QLayoutItem* WrapPanel::itemAt(int index) const {
    return index >= 0 && index < count() ? items[index].Item.get() : nullptr;
}

QLayoutItem* WrapPanel::takeAt(int index) {
    if (!itemAt(index))
        return nullptr;
    // Released before the entry is erased, or the erasing would delete the item that the caller
    // now owns.
    QLayoutItem* item = items[index].Item.release();
    items.erase(items.begin() + index);
    return item;
}

UvMeasure WrapPanel::Measure(const QLayoutItem& item, int available) const {
    UvMeasure size = UvMeasure::Of(orientation, item.sizeHint());
    if (size.U > available) {
        // An item with a hint of 300 is cut to 200 where 200 is available, but stays at 250 if
        // that is its minimum, and then sticks out of the room.
        size.U = std::max(available, UvMeasure::Of(orientation, item.minimumSize()).U);
        if (orientation == Qt::Horizontal && item.hasHeightForWidth())
            size.V = item.heightForWidth(size.U);
    }
    return size;
}

std::vector<WrapPanel::Run> WrapPanel::BreakIntoRuns(int available) const {
    std::vector<Run> runs = BreakIntoRunsOf(available, available);
    if (balancesRows && runs.size() > 1) {
        // The shortest rows that still need no more of them: fewer rows never come of shorter ones.
        int shortest = 1;
        int longest = available;
        // `longest` is at all times a length that needs no more rows than the first breaking. Four
        // items of 100 with gaps of 10 in 330 break as three and one; the search ends at 210,
        // which gives two and two.
        while (shortest < longest) {
            const int middle = shortest + (longest - shortest) / 2;
            if (BreakIntoRunsOf(available, middle).size() <= runs.size())
                longest = middle;
            else
                shortest = middle + 1;
        }
        runs = BreakIntoRunsOf(available, shortest);
    }
    // This overrides balancing: as soon as a second run is needed, each entry gets a run of its
    // own with the size already measured.
    if (isOneRowOrOneEach && runs.size() > 1) {
        std::vector<Run> each;
        for (const Run& run : runs)
            for (const auto& [item, size] : run.Items)
                each.push_back({{{item, size}}, size});
        return each;
    }
    return runs;
}

std::vector<WrapPanel::Run> WrapPanel::BreakIntoRunsOf(int available, int length) const {
    std::vector<Run> runs;
    const auto append = [this](Run& run, QLayoutItem* item, UvMeasure size) {
        run.Size = {run.Size.U + (run.Items.empty() ? 0 : gaps.U) + size.U, std::max(run.Size.V, size.V)};
        run.Items.emplace_back(item, size);
    };
    // A separator waits for the item after it, and goes with that one only when both fit on the row.
    std::optional<std::pair<QLayoutItem*, UvMeasure>> separator;
    for (const auto& [item, isSeparator] : items) {
        // A hidden widget's item counts as empty, and so leaves no gap behind either.
        if (item->isEmpty())
            continue;
        const UvMeasure size = Measure(*item, available);
        if (isSeparator) {
            // Of separators in succession only the last is kept, and one after the last item is
            // never added.
            separator = {item.get(), size};
            continue;
        }
        const int before = separator ? gaps.U + separator->second.U : 0;
        // The first item of a row is not tested against the length, so one that is too long still
        // gets a row. For a row at 90, a gap of 5, a separator of 1 and an item of 40, the sum is
        // 90 + 6 + 5 + 40 = 141: at a length of 140 the item starts a new row and the separator is
        // dropped.
        if (runs.empty() || (runs.back().Size.U > 0 && runs.back().Size.U + before + gaps.U + size.U > length))
            runs.emplace_back();
        else if (separator)
            append(runs.back(), separator->first, separator->second);
        append(runs.back(), item.get(), size);
        separator.reset();
    }
    return runs;
}

UvMeasure WrapPanel::TotalSize(const std::vector<Run>& runs) const {
    // Starting one gap below zero cancels the gap that the loop adds for the first run: three runs
    // of 20 with gaps of 5 give -5 + 75 = 70.
    UvMeasure total{0, runs.empty() ? 0 : -gaps.V};
    for (const Run& run : runs)
        total = {std::max(total.U, run.Size.U), total.V + gaps.V + run.Size.V};
    return total;
}

QSize WrapPanel::Padded(UvMeasure size) const {
    return size.ToSize(orientation).grownBy(contentsMargins());
}

int WrapPanel::heightForWidth(int width) const {
    // Padding an empty size gives the margins alone, which are taken off before the items are
    // broken into runs.
    return Padded(TotalSize(BreakIntoRuns(width - Padded({}).width()))).height();
}

QSize WrapPanel::sizeHint() const {
    // With practically unlimited room the hint is that of a single run.
    return Padded(TotalSize(BreakIntoRuns(QWIDGETSIZE_MAX)));
}

QSize WrapPanel::minimumSize() const {
    // Each item can end up on a run of its own, so the largest single minimum is enough.
    QSize largest(0, 0);
    for (const auto& [item, isSeparator] : items)
        largest = largest.expandedTo(item->minimumSize());
    return largest.grownBy(contentsMargins());
}

void WrapPanel::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect - contentsMargins();
    const UvMeasure room = UvMeasure::Of(orientation, inner.size());
    // `heightForWidth` breaks at the same length, so the height it asked for suits these runs.
    const std::vector<Run> runs = BreakIntoRuns(room.U);
    // Separators that no row has taken take no room, and are drawn nowhere.
    for (const auto& [item, isSeparator] : items)
        if (isSeparator)
            item->setGeometry({inner.topLeft(), QSize(0, 0)});

    const int runCount = static_cast<int>(runs.size());
    const Distribution acrossLines = Distribute(acrossRuns, room.V - TotalSize(runs).V, runCount);
    int v = acrossLines.Offset;
    for (int line = 0; line < runCount; ++line) {
        const Run& run = runs[line];
        // Items on a row each all begin at the same edge, whatever alignment was set.
        const ContentAlignment along = isOneRowOrOneEach && runs.size() > 1 ? ContentAlignment::Start : alongRun;
        const int itemCount = static_cast<int>(run.Items.size());
        const Distribution alongLine = Distribute(along, room.U - run.Size.U, itemCount);
        int u = alongLine.Offset;
        for (int index = 0; index < itemCount; ++index) {
            const auto& [item, size] = run.Items[index];
            const int at = u + alongLine.ShareBefore(index, itemCount);
            item->setGeometry(
                {inner.topLeft() + UvMeasure{at, v + acrossLines.ShareBefore(line, runCount)}.ToPoint(orientation),
                 UvMeasure{size.U, run.Size.V}.ToSize(orientation)});
            // The share is left out here because `ShareBefore` already gives the whole of it up to
            // an index; adding it to `u` would count it twice.
            u += size.U + gaps.U;
        }
        v += run.Size.V + gaps.V;
    }
}

} // namespace Vistaloom
