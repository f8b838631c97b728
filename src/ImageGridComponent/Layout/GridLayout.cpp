/*
 * Breaks cells into lines greedily and, after a change, works out again only the lines that the
 * change can touch. SetCell merely queues an index, so the lines are out of date until Reflow
 * turns the queue into a range of unchanged cells. Rewrap then keeps the lines inside that range,
 * fills up after and before them, and places them all from zero. The scroll position comes last,
 * worked out by FollowAnchor from the anchor cell.
 */
#include "ImageGridComponent/Layout/GridLayout.h"

#include <algorithm>
#include <utility>

namespace Vistaloom {

namespace {

/// Forgives the rounding of sums of floats.
constexpr double tolerance = 0.01;

double EndOf(const GridLayout::Line& line) {
    return line.Position + line.Thickness;
}

void Add(GridLayout::Line& line, const GridLayout::Cell& cell) {
    line.Length += cell.Length;
    line.Thickness = std::max(line.Thickness, cell.Thickness);
}

} // namespace

std::span<const GridLayout::Line> GridLayout::LinesInView(double margin) const {
    const auto first = std::ranges::upper_bound(lines, scroll - margin + tolerance, {}, EndOf);
    return {first,
            std::ranges::lower_bound(first, lines.end(), scroll + viewport.Extent + margin, {}, &Line::Position)};
}

void GridLayout::Reset(const Viewport& newViewport, std::vector<Cell> newCells) {
    const Viewport before = std::exchange(viewport, newViewport);
    if (before.LineLength == viewport.LineLength && before.HasOneCellPerLine == viewport.HasOneCellPerLine &&
        cells.size() == newCells.size()) {
        for (int index = 0; index < Count(); ++index)
            SetCell(index, newCells[index]);
        Reflow();
        // Reflow returns early when no cell differs, but a new extent still moves the furthest
        // scroll position and a centred anchor.
        FollowAnchor();
        return;
    }
    cells = std::move(newCells);
    changedCells.clear();
    Rewrap(0, 0, 0);
}

void GridLayout::ReplaceItems(std::vector<Cell> newCells, const std::function<int(int)>& newIndexOf,
                              int fallbackIndex) {
    // Queued indices belong to the present list, so they are dealt with before it goes.
    Reflow();
    const auto inView = LinesInView();
    int survivor = FirstIndexInView();
    const int endOfView = inView.empty() ? 0 : inView.back().End;
    while (survivor < endOfView && newIndexOf(survivor) < 0)
        ++survivor;

    if (survivor >= endOfView) {
        anchor.Index = std::max(fallbackIndex, 0);
        Reset(viewport, std::move(newCells));
        return;
    }

    const int anchored = newIndexOf(anchor.Index) >= 0 ? anchor.Index : survivor;
    // The place that it has, rather than the one that an end of the list has denied it so far.
    if (anchor.Offset || anchored != anchor.Index)
        anchor.Offset = LineOf(anchored).Position - scroll;
    anchor.Index = newIndexOf(anchored);

    const int shift = newIndexOf(survivor) - survivor;
    const auto isUnchanged = [&](int index) {
        // If three items before the survivor go, shift is -3. The check for a negative index then
        // keeps a removed item 2 from passing as unchanged, since its -1 equals 2 - 3.
        return index + shift >= 0 && newIndexOf(index) == index + shift && newCells[index + shift] == cells[index];
    };
    int begin = survivor;
    while (begin > 0 && isUnchanged(begin - 1))
        --begin;
    int end = survivor;
    while (end < Count() && isUnchanged(end))
        ++end;

    cells = std::move(newCells);
    for (Line& line : lines) {
        // Lines outside the unchanged run have meaningless indices after this, and Rewrap drops
        // them.
        line.Begin += shift;
        line.End += shift;
    }
    Rewrap(begin + shift, survivor + shift, end + shift);
}

void GridLayout::SetCell(int index, Cell cell) {
    if (std::exchange(cells[index], cell) != cell)
        changedCells.push_back(index);
}

void GridLayout::Reflow() {
    if (changedCells.empty())
        return;
    const int pivot = FirstIndexInView();
    int begin = 0;
    int end = Count();
    // With the pivot at 10 and changes at 3 and 20, cells 4 to 19 count as unchanged.
    for (const int index : std::exchange(changedCells, {})) {
        if (index < pivot)
            begin = std::max(begin, index + 1);
        else
            end = std::min(end, index);
    }
    Rewrap(begin, pivot, end);
}

double GridLayout::MaxScroll() const {
    return lines.empty() ? 0 : std::max(0.0, EndOf(lines.back()) - viewport.Extent);
}

void GridLayout::ScrollTo(double position) {
    if (lines.empty())
        return;
    scroll = std::clamp(position, 0.0, MaxScroll());
    anchor.Index = FirstIndexInView();
    // Negative when the top line is partly scrolled out: a line at 120 and a scroll of 150 give
    // -30.
    anchor.Offset = LineOf(anchor.Index).Position - scroll;
    FollowAnchor();
}

void GridLayout::ScrollToStart(int index) {
    // The offset is stored even if the end of the list stops the view short, so it can still be
    // reached once later cells grow.
    anchor = {index, 0.0};
    FollowAnchor();
}

void GridLayout::ScrollToCenter(int index) {
    anchor = {index, std::nullopt};
    FollowAnchor();
}

bool GridLayout::IsWhollyInView(int index) const {
    const Line& line = LineOf(index);
    return line.Position >= scroll - tolerance && EndOf(line) <= scroll + viewport.Extent + tolerance;
}

std::size_t GridLayout::LineNumberOf(int index) const {
    return std::ranges::upper_bound(lines, index, {}, &Line::End) - lines.begin();
}

int GridLayout::FirstIndexInView() const {
    const auto inView = LinesInView();
    return inView.empty() ? 0 : inView.front().Begin;
}

bool GridLayout::Fits(const Line& line, const Cell& cell) const {
    // A line without length takes any cell, however long, so wrapping always moves on.
    return line.Length == 0 || cell.Length == 0 ||
           (!viewport.HasOneCellPerLine && line.Length + cell.Length <= viewport.LineLength + tolerance);
}

/// Keeps the lines that lie within the unchanged cells, and wraps outwards from them, or else from the pivot.
void GridLayout::Rewrap(int unchangedBegin, int pivot, int unchangedEnd) {
    // A line also depends on the cell after it, which may fit now.
    std::erase_if(lines, [&](const Line& line) { return line.Begin < unchangedBegin || line.End >= unchangedEnd; });
    const int begin = lines.empty() ? pivot : lines.front().Begin;
    WrapForwards(lines.empty() ? pivot : lines.back().End);
    WrapBackwards(begin);
    PlaceLines();
    FollowAnchor();
}

void GridLayout::WrapForwards(int begin) {
    while (begin < Count()) {
        Line line{begin, begin};
        while (line.End < Count() && Fits(line, cells[line.End]))
            Add(line, cells[line.End++]);
        lines.push_back(line);
        begin = line.End;
    }
}

void GridLayout::WrapBackwards(int end) {
    // Filled from the end, so what is left over lands in the first line. Five cells of 40 in a
    // length of 100 give 3-4, 1-2 and then 0 alone, gathered here in reverse order.
    std::vector<Line> before;
    while (end > 0) {
        Line line{end, end};
        while (line.Begin > 0 && Fits(line, cells[line.Begin - 1]))
            Add(line, cells[--line.Begin]);
        before.push_back(line);
        end = line.Begin;
    }
    mayFirstLineBeShort |= !before.empty();
    lines.insert(lines.begin(), before.rbegin(), before.rend());
}

void GridLayout::PlaceLines() {
    double position = 0;
    for (Line& line : lines) {
        line.Position = position;
        position += line.Thickness;
    }
}

void GridLayout::FollowAnchor() {
    if (lines.empty()) {
        anchor.Index = 0;
        scroll = 0;
        return;
    }
    anchor.Index = std::clamp(anchor.Index, 0, Count() - 1);
    const Line& line = LineOf(anchor.Index);
    const double offset = anchor.Offset.value_or((viewport.Extent - line.Thickness) / 2);
    scroll = std::clamp(line.Position - offset, 0.0, MaxScroll());

    // A gap in the first line would look like a fault, so it is closed as it comes into view.
    const bool showsFirstLine = scroll + tolerance < lines.front().Thickness;
    // The flag is cleared before Rewrap calls back into this method. Wrapping from cell 0 puts no
    // lines before it, so the flag stays clear and the recursion ends there.
    if (showsFirstLine && std::exchange(mayFirstLineBeShort, false) && lines.size() > 1 &&
        Fits(lines[0], cells[lines[1].Begin]))
        Rewrap(0, 0, 0);
}

} // namespace Vistaloom
