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

/// An image whose size could not be read, which is a file that cannot be decoded: pagination gives it a box of its
/// own, and it prints as that box, empty, which is a failed render all the same.
inline bool IsUnreadable(const CustomPrintImage& image) {
    const CustomPrintJobImage* source = image.Data ? &image.Data->JobImage : nullptr;
    return source && source->Renderer && (source->ImageSize.Width <= 0 || source->ImageSize.Height <= 0);
}

/// Whether the box is to show pixels that it does not hold yet. An empty job image prints its box alone, a box
/// without an area shows nothing, and pixels of a size that is not known could not be placed.
inline bool NeedsPixels(const CustomPrintImage& image) {
    return image.Data && image.Data->JobImage.Renderer && image.Box.Width > 0 && image.Box.Height > 0 &&
           !image.Pixels && !IsUnreadable(image);
}

/// No pixels for a box that needs none, a failed render or a cancelled one.
Task<RenderedPrintImage> RenderPrintImage(const CustomPrintImage& image, CustomPrintScaleOption scaleOption,
                                          CancellationToken cancellation);

/// A box that needs pixels, or one whose size could not be read, drawn as the preview and the print both draw it: its
/// pixels, or why it has none, always in a sentence. An unreadable image gets no pixels, since they could not be
/// placed: only why is asked, which a render of one pixel tells. Cancelled, it gives neither.
Task<RenderedPrintImage> DrawPrintImage(CustomPrintImage image, CustomPrintScaleOption scaleOption,
                                        CancellationToken cancellation);

} // namespace Vistaloom
