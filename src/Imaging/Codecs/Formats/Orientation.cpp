/*
 * Copies stored pixels to where their orientation code puts them in an upright buffer. TurnUpright
 * hands over a whole picture in strips, CopyRowsUpright picks the copy for the pixel's size, and
 * CopyRows reduces the eight orientations to one starting address and two signed steps. Strips are
 * independent of each other, since each finds its place from its top row.
 */
#include "Imaging/Codecs/Formats/Orientation.h"

#include <cstring>

namespace Vistaloom {
namespace {

// The pixel's size is a template argument so that each memcpy has a constant length. The rows must
// be packed, with no padding between them; the target may have its own stride.
template <std::ptrdiff_t PixelBytes>
void CopyRows(const std::uint8_t* rows, int top, int rowCount, int orientation, PixelBuffer& upright) {
    // Swapping the sides twice restores them, so the upright size gives back the stored one.
    const QSize stored = Oriented(upright.Size(), orientation);
    const bool reversesX = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool reversesY = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;

    // Where the first stored pixel goes, and how far a step along each stored axis moves in the target.
    const auto stride = static_cast<std::ptrdiff_t>(upright.Stride());
    std::ptrdiff_t stepX = SwapsSides(orientation) ? stride : PixelBytes;
    std::ptrdiff_t stepY = SwapsSides(orientation) ? PixelBytes : stride;
    // Found with the steps still positive; their signs are set only afterwards. For orientation 6
    // and a stored picture of 4 by 3, the first pixel goes to row 0, column 2: x then leads down
    // the target and y leads to the left.
    std::uint8_t* const origin = upright.Row(0) + (reversesX ? stored.width() - 1 : 0) * stepX +
                                 (reversesY ? stored.height() - 1 - top : top) * stepY;
    stepX *= reversesX ? -1 : 1;
    stepY *= reversesY ? -1 : 1;

    const std::ptrdiff_t width = stored.width();
    const auto copy = [=](std::ptrdiff_t x, std::ptrdiff_t y) {
        std::memcpy(origin + x * stepX + y * stepY, rows + (y * width + x) * PixelBytes, PixelBytes);
    };
    // The inner loop is the one that writes neighbouring pixels.
    if (SwapsSides(orientation)) {
        constexpr std::ptrdiff_t lookAhead = 16;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            // Each x writes a short run in another target row. The first and last pixel of the run
            // 16 rows on are fetched for writing, and the test keeps both addresses within the
            // picture.
            if (x + lookAhead < width) {
                __builtin_prefetch(origin + (x + lookAhead) * stepX, 1);
                __builtin_prefetch(origin + (x + lookAhead) * stepX + (rowCount - 1) * stepY, 1);
            }
            for (std::ptrdiff_t y = 0; y < rowCount; ++y)
                copy(x, y);
        }
    } else {
        for (std::ptrdiff_t y = 0; y < rowCount; ++y)
            for (std::ptrdiff_t x = 0; x < width; ++x)
                copy(x, y);
    }
}

} // namespace

void CopyRowsUpright(const std::uint8_t* rows, int top, int rowCount, int orientation, PixelBuffer& upright) {
    switch (BytesPerPixel(upright.Format())) {
    case 1: return CopyRows<1>(rows, top, rowCount, orientation, upright);
    case 2: return CopyRows<2>(rows, top, rowCount, orientation, upright);
    case 4: return CopyRows<4>(rows, top, rowCount, orientation, upright);
    case 8: return CopyRows<8>(rows, top, rowCount, orientation, upright);
    default: return CopyRows<16>(rows, top, rowCount, orientation, upright);
    }
}

PixelBuffer TurnUpright(PixelBuffer stored, int orientation, const CancellationToken& cancellation) {
    // Nothing to move: the buffer that came in goes back as it is.
    if (orientation == 1)
        return stored;
    constexpr int stripHeight = 16;
    PixelBuffer upright(Oriented(stored.Size(), orientation), stored.Format(), stored.Alpha());
    // The last strip may be shorter: 40 rows go as 16, 16 and 8. Cancellation is looked at between
    // strips.
    for (int top = 0; top < stored.Height(); top += stripHeight) {
        cancellation.ThrowIfCancellationRequested();
        CopyRowsUpright(stored.Row(top), top, std::min(stripHeight, stored.Height() - top), orientation, upright);
    }
    return upright;
}

} // namespace Vistaloom
