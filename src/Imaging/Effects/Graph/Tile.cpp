/*
 * Copies pixels between overlapping views and lends out scratch memory: a ScratchTile takes the
 * buffer its thread gave back last, and its destructor returns it for the next one.
 */
#include "Imaging/Effects/Graph/Tile.h"

#include <cstring>

namespace Vistaloom {

namespace {

constexpr std::size_t MaxSpareBuffers = 8;
// At 16 bytes a pixel this is 2 MiB, so a thread keeps at most 16 MiB.
constexpr std::size_t MaxSparePixels = 512 * 256;

thread_local std::vector<ScratchTile::Buffer> spareBuffers;

} // namespace

void TileView::CopyFrom(const TileView& source) const {
    const QRect shared = Area & source.Area;
    for (int y = shared.top(); y <= shared.bottom(); ++y)
        std::memcpy(At(shared.x(), y), source.At(shared.x(), y), sizeof(Rgba) * shared.width());
}

ScratchTile::ScratchTile(const QRect& area) {
    // Room for all spares up front keeps push_back in the destructor from allocating, and so from
    // throwing.
    spareBuffers.reserve(MaxSpareBuffers);
    if (!spareBuffers.empty()) {
        buffer = std::move(spareBuffers.back());
        spareBuffers.pop_back();
    }
    const std::size_t count = std::size_t(area.width()) * area.height();
    if (buffer.Capacity < count)
        buffer = {std::make_unique_for_overwrite<Rgba[]>(count), count};
    Pixels = buffer.Pixels.get();
    Stride = area.width();
    Area = area;
}

ScratchTile::~ScratchTile() {
    if (spareBuffers.size() < MaxSpareBuffers && buffer.Capacity <= MaxSparePixels)
        spareBuffers.push_back(std::move(buffer));
}

} // namespace Vistaloom
