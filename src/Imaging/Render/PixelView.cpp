/*
 * Copies, clears and allocates rectangles of pixels one row at a time, addressed by their place in
 * the larger picture, so the bytes between rows stay as they are.
 */
#include "Imaging/Render/PixelView.h"

#include <cstring>

namespace Vistaloom {

// Both views must share a format, since the bytes go over unconverted.
void PixelView::CopyTo(const PixelView& target) const {
    // Rectangles that do not meet give an empty one, whose bottom lies above its top, so the loop
    // does nothing.
    const QRect common = Bounds & target.Bounds;
    for (int y = common.top(); y <= common.bottom(); ++y)
        std::memcpy(target.At(common.x(), y), At(common.x(), y), std::size_t(common.width()) * BytesPerPixel(Format));
}

void PixelView::Clear(QRect rect) const {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memset(At(rect.x(), y), 0, std::size_t(rect.width()) * BytesPerPixel(Format));
}

PixelPatch::PixelPatch(QRect bounds, PixelFormat format, AlphaMode alpha) {
    const std::ptrdiff_t stride = std::ptrdiff_t{bounds.width()} * BytesPerPixel(format);
    memory = SystemMemory::MakeLargeBlock(std::size_t(stride) * std::size_t(bounds.height()));
    view = {reinterpret_cast<std::uint8_t*>(memory.get()), stride, bounds, format, alpha};
}

std::vector<QRect> SplitIntoBlocks(QRect area, QSize size) {
    std::vector<QRect> blocks;
    // An area 100 wide cut by 64 gives blocks of 64 and 36.
    for (int y = area.top(); y <= area.bottom(); y += size.height())
        for (int x = area.left(); x <= area.right(); x += size.width())
            blocks.push_back(QRect(QPoint(x, y), size) & area);
    return blocks;
}

} // namespace Vistaloom
