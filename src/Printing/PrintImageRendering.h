// The pixels of one box on a page: at the size that the page's resolution asks for, never larger than the source.
// Interface thread; the render itself runs on the pool.
#pragma once

#include "Printing/PrintPage.h"

namespace Vistaloom {

struct PrintRenderSize {
    std::optional<std::uint32_t> Width;
    std::optional<std::uint32_t> Height;
};

/// None on both sides renders at the source's own size, which is what a box without a resolution asks for.
PrintRenderSize GetPrintRenderSize(const CustomPrintImage& image, CustomPrintScaleOption scaleOption);

/// Whether the box is to show pixels that it does not hold yet. An empty job image prints its box alone, and a box
/// without an area shows nothing.
inline bool NeedsPixels(const CustomPrintImage& image) {
    return image.Data && image.Data->JobImage.Renderer && image.Box.Width > 0 && image.Box.Height > 0 && !image.Pixels;
}

/// An image whose size could not be read, which is a file that cannot be decoded: pagination gives it no room, and it
/// prints as its empty box, which is a failed render all the same.
inline bool IsUnreadable(const CustomPrintImage& image) {
    const CustomPrintJobImage* source = image.Data ? &image.Data->JobImage : nullptr;
    return source && source->Renderer && (source->ImageSize.Width <= 0 || source->ImageSize.Height <= 0);
}

/// Nothing for a box that needs no pixels, a failed render or a cancelled one.
Task<std::shared_ptr<const QImage>> RenderPrintImage(const CustomPrintImage& image, CustomPrintScaleOption scaleOption,
                                                     CancellationToken cancellation);

} // namespace Vistaloom
