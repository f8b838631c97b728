// What one view keeps between renders: the finished tiles in and around what it last showed, so that a pan computes
// only what comes into view. It notices by itself when they no longer apply, and does not keep the image alive.
// For one render at a time, on any thread.
#pragma once

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Imaging/Render/ImagePyramid.h"
#include "Imaging/Render/PixelView.h"

#include <functional>
#include <map>
#include <span>

namespace Vistaloom {

class EffectTileCache;

class ImageCanvasProcessingCache {
public:
    /// Gives the memory back.
    void Clear() { *this = {}; }
    std::size_t ByteCount() const;

    // The rest is for the renderer.

    /// What the effects keep from one edit to the next. It goes when the image or the last effect does.
    std::shared_ptr<EffectTileCache> EffectCacheFor(const ImagePyramidPtr& image,
                                                    const ImageCanvasProcessingOptions& options);
    /// Drops the tiles unless they were made from the same things.
    void Select(const ImagePyramidPtr& image, const ImageCanvasProcessingOptions& options, QSize grid);
    /// Makes the missing tiles under `rects`, in parallel, and drops those far from them. Tiles that were finished
    /// before a cancellation are kept.
    void Cover(std::span<const QRect> rects, const CancellationToken& cancellation,
               const std::function<PixelPatch(QRect)>& render);
    /// Fills a view of a rectangle that was covered. Several threads may do this at once.
    void Read(const PixelView& target) const;

private:
    /// A tile's left and top.
    using Position = std::pair<int, int>;

    std::vector<QRect> TilesUnder(QRect rect) const;

    std::weak_ptr<const ImagePyramid> image;
    ImageCanvasProcessingOptions options;
    QSize grid;
    std::map<Position, std::optional<PixelPatch>> tiles;
    std::shared_ptr<EffectTileCache> effectCache;
};

} // namespace Vistaloom
