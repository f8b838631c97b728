/*
 * Holds finished tiles in a map keyed by their corner in the grid. Select empties the map when
 * image, options or grid differ, Cover fills its gaps, and Read copies from it, so they belong in
 * that order. EffectCacheFor has to come before Select, since it compares against the image that
 * Select overwrites.
 */
#include "Imaging/Render/ImageCanvasProcessingCache.h"

#include "Imaging/Effects/Graph/EffectTileCache.h"
#include "Imaging/Render/ParallelFor.h"

#include <set>

namespace Vistaloom {
namespace {

constexpr int tileSide = 256;
/// Tiles are kept this far around the view.
constexpr int keptMargin = 3 * tileSide;

} // namespace

std::size_t ImageCanvasProcessingCache::ByteCount() const {
    std::size_t bytes = effectCache ? effectCache->ByteCount() : 0;
    // A tile is still empty if a cancelled Cover did not finish it.
    for (const auto& [position, tile] : tiles)
        bytes += tile ? tile->View().Stride * tile->View().Bounds.height() : 0;
    return bytes;
}

std::shared_ptr<EffectTileCache>
ImageCanvasProcessingCache::EffectCacheFor(const ImagePyramidPtr& newImage,
                                           const ImageCanvasProcessingOptions& newOptions) {
    // Switching effects off through AreEffectsEnabled alone keeps the cache.
    if (!newOptions.Effects)
        effectCache.reset();
    else if (!effectCache || image.lock() != newImage)
        effectCache = std::make_shared<EffectTileCache>();
    return effectCache;
}

void ImageCanvasProcessingCache::Select(const ImagePyramidPtr& newImage, const ImageCanvasProcessingOptions& newOptions,
                                        QSize newGrid) {
    if (image.lock() == newImage && options == newOptions && grid == newGrid)
        return;
    tiles.clear();
    image = newImage;
    options = newOptions;
    grid = newGrid;
}

std::vector<QRect> ImageCanvasProcessingCache::TilesUnder(QRect rect) const {
    if (rect.isEmpty())
        return {};
    const auto start = [](int pixel) { return pixel / tileSide * tileSide; };
    // Widens the rectangle to whole tiles, then cuts it at the grid: columns 300 to 600 become 256
    // to 767, and on a grid 700 wide 256 to 699.
    const QRect whole(QPoint(start(rect.left()), start(rect.top())),
                      QPoint(start(rect.right()) + tileSide - 1, start(rect.bottom()) + tileSide - 1));
    return SplitIntoBlocks(whole & QRect({0, 0}, grid), {tileSide, tileSide});
}

void ImageCanvasProcessingCache::Cover(std::span<const QRect> rects, const CancellationToken& cancellation,
                                       const std::function<PixelPatch(QRect)>& render) {
    QRect kept;
    std::set<Position> seen;
    std::vector<QRect> missing;
    for (const QRect rect : rects) {
        for (const QRect tile : TilesUnder(rect)) {
            kept |= tile;
            // Rectangles may share a tile, and without `seen` an unfinished one would be listed
            // twice and written by two threads. The lookup also creates the empty entry.
            if (seen.emplace(tile.x(), tile.y()).second && !tiles[{tile.x(), tile.y()}])
                missing.push_back(tile);
        }
    }
    kept.adjust(-keptMargin, -keptMargin, keptMargin, keptMargin);
    std::erase_if(tiles, [&](const auto& entry) { return !kept.contains(entry.first.first, entry.first.second); });

    // Every entry exists by now, so the threads only fill in their own.
    ParallelFor(missing.size(), cancellation,
                [&](std::size_t i) { tiles.at({missing[i].x(), missing[i].y()}) = render(missing[i]); });
}

void ImageCanvasProcessingCache::Read(const PixelView& target) const {
    for (const QRect tile : TilesUnder(target.Bounds))
        tiles.at({tile.x(), tile.y()})->View().CopyTo(target);
}

} // namespace Vistaloom
