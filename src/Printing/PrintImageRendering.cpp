/*
 * Works out how many pixels one box of a page needs and fetches them from the job image's own
 * renderer. DrawPrintImage either probes an image whose size is unknown or goes through
 * RenderPrintImage, which takes its size from GetPrintRenderSize. No state is kept here: the
 * pixels or the reason go back to the caller, and the image passed in stays unchanged.
 */
#include "Printing/PrintImageRendering.h"

#include "MediaLayout/DrawingLayout.h"
#include "MediaLayout/MediaLayoutHelper.h"
#include "Printing/PrintPagination.h"

#include <cmath>

namespace Vistaloom {

PrintRenderSize GetPrintRenderSize(const CustomPrintImage& image, CustomPrintScaleOption scaleOption) {
    if (!image.Dpi || !image.Data)
        return {};
    const CustomPrintImageData& data = *image.Data;
    // The box in the orientation of the part that prints, against that part in source pixels.
    const Size box = MediaLayoutHelper::GetRotatedImageSize(data.PrintSize, data.ExtraRotation.GetInverse());
    const Rect area = PrintPagination::GetImageRect(data.JobImage);
    // DIPs per source pixel. A part of 6000 by 4000 pixels in a box of 576 by 384 DIPs gives
    // 0.096; at 300 dpi an uncropped image is then asked for at 1800 by 1200.
    double perPixel = 1;
    if (area.Width > 0 && area.Height > 0) {
        const double x = box.Width / area.Width, y = box.Height / area.Height;
        const bool fits =
            scaleOption == CustomPrintScaleOption::Fit || scaleOption == CustomPrintScaleOption::FitKeepSpace;
        perPixel = fits ? std::min(x, y) : std::max(x, y);
    }
    // The scale comes from the part that prints but applies to the whole image, since the renderer
    // does not crop.
    const Size size = MediaLayoutHelper::ScaleAndRoundImageSize(
        data.JobImage.ImageSize, perPixel / PrintPagination::DipDpi * *image.Dpi, CustomRoundingMode::Round);
    const auto whole = [](float side) {
        return static_cast<std::uint32_t>(std::clamp<double>(std::trunc(side), 0, 1 << 30));
    };
    return {whole(size.Width), whole(size.Height)};
}

Task<RenderedPrintImage> RenderPrintImage(const CustomPrintImage& image, CustomPrintScaleOption scaleOption,
                                          CancellationToken cancellation) {
    if (!NeedsPixels(image))
        return Task<RenderedPrintImage>::FromResult({});
    const PrintRenderSize size = GetPrintRenderSize(image, scaleOption);
    return image.Data->JobImage.Renderer->Render(size.Width, size.Height, std::move(cancellation));
}

Task<RenderedPrintImage> DrawPrintImage(CustomPrintImage image, CustomPrintScaleOption scaleOption,
                                        CancellationToken cancellation) {
    RenderedPrintImage drawn;
    if (IsUnreadable(image)) {
        const RenderedPrintImage probe = co_await image.Data->JobImage.Renderer->Render(1, 1, cancellation);
        drawn.FailureReason = probe.Pixels ? QStringLiteral("Its size could not be read.") : probe.FailureReason;
    } else if (NeedsPixels(image)) {
        drawn = co_await RenderPrintImage(image, scaleOption, cancellation);
    }
    if (cancellation.IsCancellationRequested())
        co_return {};
    // A box that needs no pixels would end here with this reason too, so call this only for one
    // that does.
    if (!drawn.Pixels && drawn.FailureReason.isEmpty())
        drawn.FailureReason = QStringLiteral("The image could not be drawn.");
    co_return drawn;
}

} // namespace Vistaloom
