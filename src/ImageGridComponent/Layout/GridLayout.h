// Breaks a list of unequal cells into lines, and scrolls over them. It knows nothing of files or widgets: a line is a
// row, or a column of the bottom bar. Any one thread.
//
// Sizes arrive and files come and go while the user looks on, so the lines are kept rather than worked out afresh. A
// change after the top of the view is wrapped forwards from there, and a change before it backwards, which leaves the
// lines between the two alone. The scroll position follows an anchor cell.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace Vistaloom {

class GridLayout {
public:
    /// With its share of the spacing, so that neighbours touch. A cell without length takes no place.
    struct Cell {
        float Length = 0;
        float Thickness = 0;

        bool operator==(const Cell&) const = default;
    };

    struct Line {
        /// Its cells, the end excluded.
        int Begin = 0;
        int End = 0;
        float Length = 0;
        float Thickness = 0;
        double Position = 0;
    };

    struct Viewport {
        double LineLength = 0;
        /// In the direction of scrolling.
        double Extent = 0;
        bool HasOneCellPerLine = false;

        bool operator==(const Viewport&) const = default;
    };

    const std::vector<Cell>& Cells() const { return cells; }
    const Viewport& GetViewport() const { return viewport; }
    /// Those that reach into the view, widened by `margin` at both ends.
    std::span<const Line> LinesInView(double margin = 0) const;
    /// There must be such a cell.
    const Line& LineOf(int index) const { return lines[LineNumberOf(index)]; }

    /// Wraps the same items anew, from the first. A view that only grows or shrinks in the direction of scrolling, as
    /// when the menu shows, keeps its lines.
    void Reset(const Viewport& newViewport, std::vector<Cell> newCells);
    /// Takes another list. `newIndexOf` tells where each of the present items is in it, or -1. When none of those in
    /// view is left, the item at `fallbackIndex` takes their place.
    void ReplaceItems(std::vector<Cell> newCells, const std::function<int(int)>& newIndexOf, int fallbackIndex);
    /// Any number of these are followed by one `Reflow`.
    void SetCell(int index, Cell cell);
    void Reflow();

    double Scroll() const { return scroll; }
    double MaxScroll() const;
    int AnchorIndex() const { return anchor.Index; }
    /// Anchors the view to its first line.
    void ScrollTo(double position);
    // These two hold that cell in place until the next scroll.
    void ScrollToStart(int index);
    void ScrollToCenter(int index);
    bool IsWhollyInView(int index) const;

private:
    struct Anchor {
        int Index = 0;
        /// From the start of the view to the cell's line. Without one the line is centred.
        std::optional<double> Offset = 0.0;
    };

    int Count() const { return static_cast<int>(cells.size()); }
    std::size_t LineNumberOf(int index) const;
    int FirstIndexInView() const;
    bool Fits(const Line& line, const Cell& cell) const;
    void Rewrap(int unchangedBegin, int pivot, int unchangedEnd);
    void WrapForwards(int begin);
    void WrapBackwards(int end);
    void PlaceLines();
    void FollowAnchor();

    Viewport viewport;
    std::vector<Cell> cells;
    std::vector<Line> lines;
    std::vector<int> changedCells;
    Anchor anchor;
    double scroll = 0;
    /// Wrapping backwards leaves its remainder in the first line.
    bool mayFirstLineBeShort = false;
};

} // namespace Vistaloom
