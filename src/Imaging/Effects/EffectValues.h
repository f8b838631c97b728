// The enumerations and small records that several kinds of effect use as parameters. Their numbers are stored in
// files and never change.
#pragma once

#include "Imaging/Color/ColorOptions.h"
#include "Platform/Geometry.h"

#include <cstdint>
#include <vector>

namespace Vistaloom {

/// The space in which the numbers of a colour parameter are meant. All but ScRgb mean sRGB.
enum class CanvasColorSpace { Custom = 0, Srgb = 1, ScRgb = 2 };

/// The tone curve under which an effect sees its pixels. Default is the working space's own.
enum class CustomEffectColorSpaceGamma { Default = 0, DefaultNonLinear = 1, G22Srgb = 2, G10 = 3 };

enum class ColorManagementRelatedEffectColorSpace {
    CurrentImageProcessingColorSpace = 0,
    InitialImageProcessingColorSpace = 1,
    CorrectedInputImageNonCmyk = 2,
    CorrectedInputImage = 3,
    OriginalInputImageNonCmyk = 4,
    OriginalInputImage = 5,
    Display = 6,
    Custom = 7,
    BuiltIn = 8,
};
using ColorManagementRelatedEffectColorSpaceWithExtra = ColorSpaceChoice<ColorManagementRelatedEffectColorSpace>;

enum class BlendEffectBlendMode {
    Multiply = 0,
    Screen = 1,
    Darken = 2,
    Lighten = 3,
    Dissolve = 4,
    ColorBurn = 5,
    LinearBurn = 6,
    DarkerColor = 7,
    LighterColor = 8,
    ColorDodge = 9,
    LinearDodge = 10,
    Overlay = 11,
    SoftLight = 12,
    HardLight = 13,
    VividLight = 14,
    LinearLight = 15,
    PinLight = 16,
    HardMix = 17,
    Difference = 18,
    Exclusion = 19,
    Hue = 20,
    Saturation = 21,
    Color = 22,
    Luminosity = 23,
    Subtract = 24,
    Division = 25,
    Normal = 26,
    Intersection = 27,
    Clear = 28,
    Sum = 29,
};

/// How a bitmap continues beyond its edge.
enum class CompositeEffectTileMode { None = 0, Clamp = 1, Wrap = 2, Mirror = 3 };

/// Control points in any order; X is the input level and Y the output level. Without points nothing changes.
using EffectCurve = std::vector<Vector2>;

enum class HueSaturationEffectChannel {
    Reds = 0,
    Yellows = 1,
    Greens = 2,
    Cyans = 3,
    Blues = 4,
    Magentas = 5,
    Custom = 65534,
    AllChannels = 65535,
};

/// What the hue-saturation effect does to one band of hues.
struct HueSaturationEffectAdjustmentData {
    HueSaturationEffectChannel Channel = HueSaturationEffectChannel::AllChannels;
    /// Tells custom bands apart.
    std::int32_t CustomChannelIndex = 0;
    /// In turns.
    double HueRangeCenterHue = 0;
    /// From the centre, in half turns. The weight rises between the first two and falls between the last two.
    double HueFeatherStart = -1;
    double HueStart = -1;
    double HueEnd = 1;
    double HueFeatherEnd = 1;
    /// In half turns.
    double HueAmount = 0;
    double SaturationAmount = 0;
    double LightnessAmount = 0;

    void EnsureValidValues();

    bool operator==(const HueSaturationEffectAdjustmentData&) const = default;
};

} // namespace Vistaloom
