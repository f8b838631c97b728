// HEIC files laid out as a phone writes a large photo: a grid of tiles, each coded alone.
#pragma once

#include <QImage>
#include <QRect>

#include <string>

namespace Vistaloom::Testing {

/// What a grid may carry beside its tiles.
struct GridExtras {
    /// Where set, the grid is cut to this area of its picture ('clap'), then turned by `QuarterTurns` ('irot').
    QRect Crop;
    int QuarterTurns = 0; ///< Anticlockwise, as the file states it.
    /// Pictures of the grid's size that stand beside it as its auxiliaries: grey, each coded alone.
    QImage Alpha, Depth;
};

/// A grid of tiles of this size, with a Display P3 profile, in a file of its own making: this libheif writes no grids.
std::string MakeGridHeic(const QImage& pixels, int tileSize, const GridExtras& extras = {});

} // namespace Vistaloom::Testing
