// A bitmap with its successive halvings, so that it can be drawn at any size without aliasing. Textures and mask
// layers are held this way. Immutable; usable from any thread.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/Graph/Tile.h"

namespace Vistaloom {

/// Where a bitmap lies along one axis of the full image.
struct BitmapAxis {
    double Start = 0;
    double Length = 0;
    bool IsReversed = false;
    CompositeEffectTileMode Tiling = CompositeEffectTileMode::None;
};

struct BitmapPlacement {
    BitmapAxis X;
    BitmapAxis Y;
    /// The bitmap's rows run down the image.
    bool IsTransposed = false;
};

/// One channel is alpha; four are premultiplied red, green, blue and alpha.
template <class Sample, int Channels>
class MipMap {
public:
    MipMap(QSize size, std::vector<Sample> samples);

    QSize Size() const { return levels.front().Size; }
    std::size_t ByteCount() const;

    /// Fills a view of an image's level with the premultiplied bitmap. The scales are those of the level.
    void Draw(const TileView& out, const BitmapPlacement& placement, QSize fullSize, double scaleX,
              double scaleY) const;

private:
    struct Level {
        QSize Size;
        std::vector<Sample> Samples;
    };

    static Level Halved(const Level& level);

    std::vector<Level> levels;
};

} // namespace Vistaloom
