/*
 * Finds the device pixels under a point or an area, reads them as floats, undoes the brightening
 * for the white level, lays them over the background and converts them to the space asked for.
 * GetRenderedColor does the geometry and turns away points outside, so Read and ReadSurface can
 * rely on a picked pixel within a non-empty area. Blending happens in the output space, before the
 * conversion. The version for display repeats the whole read with another target.
 */
#include "Imaging/Render/RenderedColor.h"

#include "Foundation/MathHelperCore.h"
#include "Imaging/Color/ColorKernels.h"
#include "Imaging/Render/ImagePipeline.h"
#include "Imaging/Render/PixelKernels.h"
#include "Platform/GeometryQt.h"

#include <cmath>

namespace Vistaloom {
namespace {

struct Target {
    ColorProfilePtr Profile;
    CustomRenderingIntentOption Intent;
};

bool IsFloat(const RenderedImage& rendered) {
    return rendered.Image.format() == QImage::Format_RGBA32FPx4_Premultiplied;
}

Target TargetOf(const RenderedImage& rendered, const RenderedColorRequest& request) {
    const auto& properties = rendered.RenderedColorSpaceProperties;
    const auto intent = request.FallbackRenderingIntent.value_or(properties.OutputRenderingIntent);
    switch (request.ColorSpace) {
    case RenderedColorColorSpace::Srgb: return {ColorProfile::Srgb(), intent};
    case RenderedColorColorSpace::ScRgb: return {ColorProfile::ScRgb(), intent};
    case RenderedColorColorSpace::Image:
        return {properties.CorrectedInputColorProfile, properties.InputRenderingIntent};
    case RenderedColorColorSpace::UInt8CompositionDisplay:
        // A linear float rendering is given as sRGB. Any other keeps its own output space, through
        // the default case.
        if (IsFloat(rendered) && properties.ComputedOutputColorProfile->IsLinear())
            return {ColorProfile::Srgb(), CustomRenderingIntentOption::Auto};
        [[fallthrough]];
    default: return {properties.ComputedOutputColorProfile, properties.OutputRenderingIntent};
    }
}

/// Premultiplied floats in the output space, laid over the background.
std::vector<float> ReadSurface(const RenderedView& view, QRect area, Vector4 under) {
    const QImage& image = view.Rendered.Image;
    // The cast is harmless as long as this view is only read through. `constBits` keeps QImage
    // from making a deep copy of shared pixels.
    const PixelView source{const_cast<std::uint8_t*>(image.constBits()), image.bytesPerLine(),
                           QRect(view.Origin, image.size()),
                           IsFloat(view.Rendered) ? PixelFormat::RgbaFloat : PixelFormat::Bgra8};
    // Starts as zeros, so whatever the picture misses counts as transparent and ends up as plain
    // background.
    std::vector<float> pixels(std::size_t(area.width()) * area.height() * 4);
    const QRect common = area & source.Bounds;
    for (int y = common.top(); y <= common.bottom(); ++y)
        LoadPixels(source, common.x(), y, common.width(),
                   &pixels[(std::size_t(y - area.y()) * area.width() + common.x() - area.x()) * 4]);

    const auto& properties = view.Rendered.RenderedColorSpaceProperties;
    const auto background = ToPremultipliedPixel(
        {under.X, under.Y, under.Z, under.W}, properties.ComputedOutputColorProfile, properties.OutputRenderingIntent);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const float uncovered = 1 - pixels[i + 3];
        for (int channel = 0; channel < 4; ++channel) {
            // Only the picture was brightened, so only its colours are divided, not alpha or the
            // background. With a scale of 2, a premultiplied 0.5 at alpha 0.5 over an opaque 0.4
            // gives 0.25 + 0.2 = 0.45.
            const float scale = channel == 3 ? 1 : properties.ComputedOutputWhiteLevelScale;
            pixels[i + channel] = pixels[i + channel] / scale + uncovered * background[channel];
        }
    }
    return pixels;
}

std::uint8_t ToByte(float value) {
    // Clamping comes first because colours beyond the target's range would not fit a byte.
    // Rounding is to the nearest, so 0.25 gives 64.
    return static_cast<std::uint8_t>(std::lrint(std::clamp(value, 0.0F, 1.0F) * 255));
}

RenderedColorResultMain Read(const RenderedView& view, const RenderedColorRequest& request, QRect area, QPoint picked) {
    const Target target = TargetOf(view.Rendered, request);
    std::vector<float> pixels = ReadSurface(view, area, request.BackgroundColor);
    const std::size_t count = pixels.size() / 4;
    // Converts in place while the pixels are still premultiplied, so dividing by alpha has to wait
    // until after this.
    ColorTransform::Get(view.Rendered.RenderedColorSpaceProperties.ComputedOutputColorProfile, target.Profile,
                        target.Intent)
        ->Apply(pixels.data(), count, AlphaMode::Premultiplied);
    // Where the fourth channel is a colour, it is no coverage to divide by.
    if (request.StraightAlpha && !target.Profile->AlphaChannelIsColor())
        Unpremultiply(pixels.data(), count);

    // An 8-bit rendering can give floats too, when the target profile supports extended luminance.
    RenderedColorResultMain result{.IsHdr =
                                       !request.DisableHdrOutput &&
                                       (IsFloat(view.Rendered) || target.Profile->IsExtendedOutputLuminanceSupported()),
                                   .ViewAreaInPhysicalPixels = FromQt(QRectF(area)),
                                   .ViewOffsetInPhysicalPixels = FromQt(QPointF(picked)),
                                   .ViewDpi = view.RawPixelsPerViewPixel * 96};
    // The area's row order is kept in both lists, but the 8-bit colour takes alpha first.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        if (result.IsHdr)
            result.AreaColorsHdr.push_back({pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]});
        else
            result.AreaColors.push_back(
                {ToByte(pixels[i + 3]), ToByte(pixels[i]), ToByte(pixels[i + 1]), ToByte(pixels[i + 2])});
    }
    // The caller has checked that the picked pixel lies in the area; otherwise this would index
    // past the list.
    const std::size_t index = std::size_t(picked.y() - area.y()) * area.width() + (picked.x() - area.x());
    if (result.IsHdr)
        result.ColorHdr = result.AreaColorsHdr[index];
    else
        result.Color = result.AreaColors[index];
    // Without a requested area, the neighbours were read only along with the picked pixel. The
    // result still reports the rectangle that was read.
    if (!request.Area) {
        result.AreaColors.clear();
        result.AreaColorsHdr.clear();
    }
    return result;
}

} // namespace

std::optional<RenderedColorResult> GetRenderedColor(const RenderedView& view, const RenderedColorRequest& request) {
    using namespace MathHelperCore;
    const double scale = view.RawPixelsPerViewPixel;
    // Rounds down to the pixel that holds the point: 10.7 at a scale of 1.5 is 16.05, so pixel 16.
    // Just left of the surface this gives -1, which the test below rejects, where truncation would
    // give 0.
    const Point point(std::floor(request.Offset.X * scale), std::floor(request.Offset.Y * scale));
    const Rect wanted =
        request.Area ? RoundToLargerRectBounds(ScaleRect(*request.Area, scale)) : Rect(point.X - 1, point.Y - 1, 3, 3);
    const Rect sample = IntersectRects(wanted, Rect({}, FromQt(QSizeF(view.SurfaceSize))));
    // Right and bottom edges are exclusive, so an empty intersection holds no point.
    const bool isInside =
        point.X >= sample.X && point.X < sample.Right() && point.Y >= sample.Y && point.Y < sample.Bottom();
    if (!isInside || !view.Rendered.RenderedColorSpaceProperties.ComputedOutputColorProfile)
        return std::nullopt;

    const QRect area = ToQt(sample).toRect();
    const QPoint picked = ToQt(point).toPoint();
    RenderedColorResult result{Read(view, request, area, picked)};
    if (request.IncludeVersionForDisplay) {
        // Shares the area and the picked pixel with the first read, so the two results match pixel
        // for pixel.
        RenderedColorRequest forDisplay = request;
        forDisplay.ColorSpace = RenderedColorColorSpace::UInt8CompositionDisplay;
        result.ResultForDisplay = Read(view, forDisplay, area, picked);
    }
    return result;
}

} // namespace Vistaloom
