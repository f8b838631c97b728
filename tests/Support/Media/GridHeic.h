// HEIC files laid out as a phone writes a large photo: a grid of tiles, each coded alone.
#pragma once

#include <QImage>

#include <string>

namespace Vistaloom::Testing {

/// A grid of tiles of this size, with a Display P3 profile, in a file of its own making: this libheif writes no grids.
std::string MakeGridHeic(const QImage& pixels, int tileSize);

} // namespace Vistaloom::Testing
