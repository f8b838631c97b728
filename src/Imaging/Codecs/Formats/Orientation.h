// Turning stored pixels upright, by their EXIF orientation code (1 to 8).
#pragma once

#include "Imaging/Core/PixelBuffer.h"
#include "Platform/Cancellation.h"

namespace Vistaloom {

constexpr bool SwapsSides(int orientation) {
    return orientation >= 5;
}

constexpr QSize Oriented(QSize size, int orientation) {
    return SwapsSides(orientation) ? size.transposed() : size;
}

/// Copies `rowCount` stored rows, the first of which is row `top` of the stored picture, to their place in `upright`.
/// A few dozen rows at a time stay in the cache.
void CopyRowsUpright(const std::uint8_t* rows, int top, int rowCount, int orientation, PixelBuffer& upright);

PixelBuffer TurnUpright(PixelBuffer stored, int orientation, const CancellationToken& cancellation);

} // namespace Vistaloom
