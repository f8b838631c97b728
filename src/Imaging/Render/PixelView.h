// Rectangles of pixels that know where they lie in a larger picture.
#pragma once

#include "Imaging/Core/PixelFormat.h"
#include "Platform/SystemMemory.h"

#include <QRect>

#include <memory>
#include <vector>

namespace Vistaloom {

/// Pixels that someone else owns.
struct PixelView {
    std::uint8_t* Data = nullptr;
    std::ptrdiff_t Stride = 0;
    QRect Bounds;
    PixelFormat Format = PixelFormat::Bgra8;
    AlphaMode Alpha = AlphaMode::Premultiplied;

    std::uint8_t* At(int x, int y) const {
        return Data + (y - Bounds.y()) * Stride + std::ptrdiff_t{x - Bounds.x()} * BytesPerPixel(Format);
    }

    PixelView Part(QRect rect) const { return {At(rect.x(), rect.y()), Stride, rect, Format, Alpha}; }

    /// Copies the part that the two have in common.
    void CopyTo(const PixelView& target) const;
    void Clear(QRect rect) const;
};

/// Pixels with memory of their own, which starts uninitialised.
class PixelPatch {
public:
    PixelPatch(QRect bounds, PixelFormat format, AlphaMode alpha);

    const PixelView& View() const { return view; }

private:
    SystemMemory::LargeBlock memory;
    PixelView view;
};

/// Cuts `area` into rectangles of at most `size`, row by row.
std::vector<QRect> SplitIntoBlocks(QRect area, QSize size);

} // namespace Vistaloom
