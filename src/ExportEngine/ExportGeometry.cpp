/*
 * Works out which part of a frame is exported, how far it is scaled and where it is cut in output
 * pixels. The size is turned first, and the other functions expect that turned size. GetExportArea
 * finds the part to keep in turned pixels, GetScale measures the requested output against that
 * part, and GetCropRect combines both. GetCropRect uses the scale corrected for rounding, so its
 * result fits only an image scaled by those same corrected factors.
 */
#include "ExportEngine/ExportGeometry.h"

#include "MediaLayout/MediaLayoutHelper.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {
namespace {

std::optional<double> Finite(std::optional<double> value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

/// Present and above 0.
std::optional<double> Positive(std::optional<double> value) {
    return Finite(value) && *value > 0 ? value : std::nullopt;
}

bool IsFinite(const Rect& rect) {
    return std::isfinite(rect.X) && std::isfinite(rect.Y) && std::isfinite(rect.Width) && std::isfinite(rect.Height);
}

/// The part of `rect` inside `bounds`; (0, 0, 0, 0) when there is none.
Rect IntersectOrZero(Rect rect, Rect bounds) {
    const double left = std::max(rect.Left(), bounds.Left()), top = std::max(rect.Top(), bounds.Top());
    const double right = std::min(rect.Right(), bounds.Right()), bottom = std::min(rect.Bottom(), bounds.Bottom());
    // Negated so that edges that only touch, and an edge that is NaN, count as no overlap:
    // comparisons with NaN are false.
    if (!(right > left) || !(bottom > top))
        return {};
    return {left, top, right - left, bottom - top};
}

double Round(double value) {
    return std::nearbyint(value);
}

Rect Rounded(Rect rect) {
    return {Round(rect.X), Round(rect.Y), Round(rect.Width), Round(rect.Height)};
}

} // namespace

namespace ExportImageCoreHelper {

Size GetRotatedImageSize(Size originalImageSize, const ExportImageOptions* options) {
    return options ? MediaLayoutHelper::GetRotatedImageSize(originalImageSize, options->FlipRotation)
                   : originalImageSize;
}

std::optional<Rect> GetExportArea(Size rotatedSize, const ExportImageOptions* options) {
    if (!options)
        return {};
    const double width = rotatedSize.Width, height = rotatedSize.Height;
    std::optional<Rect> area;
    if (options->ExportArea && IsFinite(*options->ExportArea)) {
        area = options->ExportArea;
    } else if (const std::optional<double> ratio = Positive(options->ExportAreaRatio)) {
        // The largest centred area of this ratio. For 1000 x 800, a ratio of 2 keeps the full
        // width and gives (0, 150, 1000, 500); a ratio of 1 would need a height of 1000, so the
        // full height is kept instead and gives (100, 0, 800, 800).
        const auto fittedHeight = static_cast<float>(width / *ratio);
        if (fittedHeight <= height)
            area = Rect(0, (height - fittedHeight) * 0.5, width, fittedHeight);
        else
            area = Rect((width - static_cast<float>(*ratio * height)) * 0.5, 0, static_cast<float>(*ratio * height),
                        height);
    }
    if (!area)
        return {};
    return IntersectOrZero(*area, {0, 0, width, height});
}

} // namespace ExportImageCoreHelper

namespace ExportImageHelper {

Size GetScale(Size rotatedSize, const ExportImageOptions* options, bool correctForRounding) {
    const double width = rotatedSize.Width, height = rotatedSize.Height;
    const Rect region = ExportImageCoreHelper::GetExportArea(rotatedSize, options).value_or(Rect(0, 0, width, height));
    Size scale(1, 1);
    if (!options)
        return scale;
    const std::optional<double> outputWidth = Positive(options->OutputWidth);
    const std::optional<double> outputHeight = Positive(options->OutputHeight);
    if (const std::optional<double> uniform = Finite(options->OutputScale)) {
        scale = Size(*uniform, *uniform);
    } else if (Finite(options->OutputWidth) || Finite(options->OutputHeight)) {
        double x = 1, y = 1;
        bool isSized = true;
        // Each factor is measured against the exported area, not the whole image. A single given
        // side sets both factors and so keeps the proportions.
        if (outputWidth && region.Width > 0) {
            x = *outputWidth / region.Width;
            y = outputHeight && region.Height > 0 ? *outputHeight / region.Height : x;
        } else if (outputHeight && region.Height > 0) {
            y = *outputHeight / region.Height;
            x = y;
        } else {
            isSized = false;
        }
        if (isSized) {
            // Passing the factors through Size narrows them to floats, so the choices below
            // compare the stored values. For an area of 1000 x 500 and an output of 400 x 400 they
            // are 0.4 and 0.8: the fill options take 0.8, Stretch keeps both, and the default fit
            // takes 0.4. MinOfOneToOneFit does too, but never goes above 1.
            scale = Size(x, y);
            x = scale.Width, y = scale.Height;
            switch (options->OutputDimensionsScaleOption) {
            case ExportResizeScaleOption::FillExcludeOverflow:
            case ExportResizeScaleOption::FillIncludeOverflow: scale = Size(std::max(x, y), std::max(x, y)); break;
            case ExportResizeScaleOption::MinOfOneToOneFit:
                scale = Size(std::min({x, y, 1.0}), std::min({x, y, 1.0}));
                break;
            case ExportResizeScaleOption::Stretch: break;
            default: scale = Size(std::min(x, y), std::min(x, y)); break;
            }
        }
    }
    // The whole image, not the area, is made to land on whole pixels: 1001 pixels at 0.5 are
    // 500.5, rounded to 500, so the factor becomes 500/1001. An empty image is skipped, as it
    // would divide by zero.
    if (correctForRounding && width > 0 && height > 0) {
        // A side never rounds away to nothing.
        const double scaledWidth = std::max(1.0, Round(scale.Width * width));
        const double scaledHeight = std::max(1.0, Round(scale.Height * height));
        scale = Size(scaledWidth / width, scaledHeight / height);
    }
    return scale;
}

std::optional<Rect> GetCropRect(Size rotatedSize, const ExportImageOptions* options) {
    if (!options)
        return {};
    const double width = rotatedSize.Width, height = rotatedSize.Height;
    const std::optional<double> outputWidth = Positive(options->OutputWidth);
    const std::optional<double> outputHeight = Positive(options->OutputHeight);
    const bool hasScale = Finite(options->OutputScale).has_value();
    // Filling both sides exactly cuts off the overflow, so this case needs a crop even without an
    // export area.
    const bool isExactSize = !hasScale && outputWidth && outputHeight &&
                             options->OutputDimensionsScaleOption == ExportResizeScaleOption::FillExcludeOverflow;
    std::optional<Rect> area = ExportImageCoreHelper::GetExportArea(rotatedSize, options);
    if (!area) {
        if (!isExactSize)
            return {};
        area = Rect(0, 0, width, height);
    }
    const Rect image(0, 0, width, height);
    Rect crop = IntersectOrZero(*area, image);
    const Size scale = GetScale(rotatedSize, options, true);
    const Rect scaledImage(0, 0, static_cast<float>(scale.Width * width), static_cast<float>(scale.Height * height));
    crop = Rect(crop.X * scale.Width, crop.Y * scale.Height, crop.Width * scale.Width, crop.Height * scale.Height);

    if (!hasScale && (outputWidth || outputHeight)) {
        // With FillExcludeOverflow, 1000 x 500 into 400 x 400 is scaled by 0.8 to 800 x 400; the
        // 400 x 400 target, centred on it, gives (200, 0, 400, 400). The fit options keep the
        // scaled crop's own size.
        Size target = crop.GetSize();
        if (outputWidth && outputHeight) {
            if (options->OutputDimensionsScaleOption == ExportResizeScaleOption::FillExcludeOverflow ||
                options->OutputDimensionsScaleOption == ExportResizeScaleOption::Stretch)
                target = Size(Round(*outputWidth), Round(*outputHeight));
        } else if (outputWidth) {
            target = Size(Round(*outputWidth), Round(target.Height));
        } else {
            target = Size(Round(target.Width), Round(*outputHeight));
        }
        crop = Rect(crop.X + (crop.Width - target.Width) * 0.5, crop.Y + (crop.Height - target.Height) * 0.5,
                    target.Width, target.Height);
        crop = Rounded(crop);
        // A crop that ends past the far edge is moved back before it is cut, so it keeps its size
        // where there is room: X 51 and width 50 in an image 100 wide move to X 50.
        double x = crop.X, y = crop.Y;
        if (crop.Right() > scaledImage.Width)
            x -= crop.Right() - scaledImage.Width;
        if (crop.Bottom() > scaledImage.Height)
            y -= crop.Bottom() - scaledImage.Height;
        crop = Rect(std::max(x, 0.0), std::max(y, 0.0), crop.Width, crop.Height);
        crop = IntersectOrZero(crop, scaledImage);
    }
    return IntersectOrZero(Rounded(crop), scaledImage);
}

} // namespace ExportImageHelper
} // namespace Vistaloom
