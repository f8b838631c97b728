// Reads colours back from a rendered view, as the eye dropper and the inspector do. A pure function.
#pragma once

#include "Imaging/Render/RenderedImage.h"
#include "Platform/Color.h"
#include "Platform/Geometry.h"

#include <optional>
#include <vector>

namespace Vistaloom {

enum class RenderedColorColorSpace {
    Srgb = 0,
    ScRgb = 1,
    /// The space that the image was taken to be in. For a CMYK image, alpha is the black ink.
    Image = 2,
    /// The space that it was rendered in.
    Display = 3,
    /// The space in which an 8-bit desktop shows it.
    UInt8CompositionDisplay = 4,
};

/// A rendering, and where it lies on the surface that shows it. The rest of the surface is transparent.
struct RenderedView {
    RenderedImage Rendered;
    /// In device pixels, as is the size.
    QPoint Origin;
    QSize SurfaceSize;
    double RawPixelsPerViewPixel = 1;
};

struct RenderedColorRequest {
    /// In view units, as is the area.
    Point Offset;
    RenderedColorColorSpace ColorSpace = RenderedColorColorSpace::Srgb;
    bool StraightAlpha = true;
    /// What lies under the picture: sRGB, with straight alpha.
    Vector4 BackgroundColor;
    /// Asks for the colours of this area as well.
    std::optional<Rect> Area;
    /// Asks for 8-bit colours even where floats would say more.
    bool DisableHdrOutput = false;
    /// For converting to sRGB or scRGB, in place of the intent of the rendering.
    std::optional<CustomRenderingIntentOption> FallbackRenderingIntent;
    bool IncludeVersionForDisplay = false;
};

struct RenderedColorResultMain {
    /// The float members are set, and not the 8-bit ones.
    bool IsHdr = false;
    std::optional<Vistaloom::Color> Color;
    /// Row by row, when an area was asked for.
    std::vector<Vistaloom::Color> AreaColors;
    std::optional<Vector4> ColorHdr;
    std::vector<Vector4> AreaColorsHdr;
    Rect ViewAreaInPhysicalPixels;
    Point ViewOffsetInPhysicalPixels;
    double ViewDpi = 96;
};

struct RenderedColorResult {
    RenderedColorResultMain Result;
    std::optional<RenderedColorResultMain> ResultForDisplay;
};

/// Nothing when the point lies outside the surface, or outside the area asked for.
std::optional<RenderedColorResult> GetRenderedColor(const RenderedView& view, const RenderedColorRequest& request);

} // namespace Vistaloom
