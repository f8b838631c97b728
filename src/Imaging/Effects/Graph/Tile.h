// Rectangles of float pixels, in which the effects do all their work.
#pragma once

#include <QRect>

#include <cstddef>
#include <memory>

namespace Vistaloom {

/// A pixel in memory. Alpha is straight, unless a kernel says otherwise.
struct Rgba {
    float R, G, B, A;
};

/// Somebody else's pixels, and where in the image they lie.
struct TileView {
    Rgba* Pixels = nullptr;
    /// Pixels from one row to the next.
    std::ptrdiff_t Stride = 0;
    QRect Area;

    /// Coordinates are those of the image.
    Rgba* At(int x, int y) const { return Pixels + (y - Area.y()) * Stride + (x - Area.x()); }
    Rgba* Row(int y) const { return At(Area.x(), y); }
    TileView Part(const QRect& part) const { return {At(part.x(), part.y()), Stride, part}; }
    /// Takes the pixels that both views cover.
    void CopyFrom(const TileView& source) const;
};

/// Uninitialised pixels for the length of one function. Each thread reuses its buffers, which keeps them in its
/// cache and spares the page faults of fresh memory.
class ScratchTile : public TileView {
public:
    explicit ScratchTile(const QRect& area);
    ScratchTile(const ScratchTile&) = delete;
    ScratchTile& operator=(const ScratchTile&) = delete;
    ~ScratchTile();

    struct Buffer {
        std::unique_ptr<Rgba[]> Pixels;
        std::size_t Capacity = 0;
    };

private:
    Buffer buffer;
};

/// Calls `visit` with each cell of a grid that `area` touches. The grid starts at the origin of the image.
template <class Visit>
void ForEachCell(const QRect& area, QSize cell, Visit visit) {
    for (int y = area.top() / cell.height() * cell.height(); y <= area.bottom(); y += cell.height())
        for (int x = area.left() / cell.width() * cell.width(); x <= area.right(); x += cell.width())
            visit(QRect({x, y}, cell));
}

} // namespace Vistaloom
