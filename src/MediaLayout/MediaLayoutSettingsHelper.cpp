/*
 * Turns the choice of a starting zoom into a zoom option and a scale. The choice is first resolved
 * against the layout, which settles the two options that depend on the sizes. The layout helper
 * then gives the scale of the resolved option, and the cap comes last. Nothing is kept between
 * calls.
 */
#include "MediaLayout/MediaLayoutSettingsHelper.h"

#include <algorithm>

namespace Vistaloom::MediaLayoutSettingsHelper {
namespace {

/// Whether image and container are both landscape or both portrait. A square is both.
bool HaveSameOrientation(const LayoutGeometry& layout) {
    // The clip is already in rotated coordinates, so its size is taken as it is. The original size
    // has to be turned first, since a quarter turn swaps landscape and portrait.
    const Size image = layout.VisibleAreaClip
                           ? layout.VisibleAreaClip->GetSize()
                           : MediaLayoutHelper::GetRotatedImageSize(layout.OriginalImageSize, layout.FlipRotation);
    const Size view = layout.ContainerSize;
    // An image without an area matches no container, so FillOrFitAuto falls back to a fit. A 400
    // by 300 image in a 300 by 400 view fails both pairs, while a 300 by 300 image passes one of
    // them.
    return image.Width > 0 && image.Height > 0 &&
           ((image.Width >= image.Height && view.Width >= view.Height) ||
            (image.Width <= image.Height && view.Width <= view.Height));
}

ImageZoomOption ZoomOptionFor(InitialImageZoomOption option, const LayoutGeometry& layout) {
    switch (option) {
    case InitialImageZoomOption::Fill: return ImageZoomOption::Fill;
    case InitialImageZoomOption::MinOfOneToOneFit:
        // A fit scale of 0.5 means that the image is too large and is shrunk to fit. At 2 a fit
        // would enlarge it, so it stays at one-to-one.
        return MediaLayoutHelper::GetFitScale(layout) <= 1 ? ImageZoomOption::Fit : ImageZoomOption::OneToOne;
    case InitialImageZoomOption::OneToOne: return ImageZoomOption::OneToOne;
    case InitialImageZoomOption::FillOrFitAuto:
        return HaveSameOrientation(layout) ? ImageZoomOption::Fill : ImageZoomOption::Fit;
    case InitialImageZoomOption::Custom: return ImageZoomOption::Custom;
    default: return ImageZoomOption::Fit;
    }
}

} // namespace

ZoomResult GetZoomFromInitialZoomOption(InitialImageZoomOption initialZoomOption,
                                        std::optional<double> customInitialZoom,
                                        std::optional<double> maxFitFillZoomScale, const LayoutGeometry& layout) {
    const ImageZoomOption option = ZoomOptionFor(initialZoomOption, layout);
    // An empty optional compares as less than 0, so a missing, zero or negative percentage gives
    // 1; 150 gives 1.5.
    const double customScale = customInitialZoom > 0 ? *customInitialZoom / 100 : 1;
    const double scale = MediaLayoutHelper::GetScaleFromCurrentZoomOption(option, layout).value_or(customScale);
    // A missing cap, or one that is not above 0, caps nothing. With a cap of 2, a fit of 3 becomes
    // 2 and a one-to-one zoom is left alone.
    const bool isCapped =
        maxFitFillZoomScale > 0 && (option == ImageZoomOption::Fit || option == ImageZoomOption::Fill);
    return {option, isCapped ? std::min(scale, *maxFitFillZoomScale) : scale};
}

} // namespace Vistaloom::MediaLayoutSettingsHelper
