// The choices of colour management and tone mapping, shared by the settings, the effects and the renderer.
// Their numbers are stored in files and never change. docs/color.md says what each of them does.
#pragma once

namespace Vistaloom {

enum class BuiltInColorSpaceSetting {
    Srgb = 0,
    ScRgb = 1,
    XyzD50 = 2,
    AgfaSwopStandard = 3,
    AdobeRgb = 4,
    AdobeRgbG10 = 5,
    DisplayP3G22 = 6,
    DisplayP3G10 = 7,
    DisplayP3G2084 = 8,
    Bt2020G22 = 9,
    Bt2020G10 = 10,
    Bt2020G2084 = 11,
    SrgbWithHdr = 12,
    DisplayP3G22WithHdr = 13,
    Bt2020G22WithHdr = 14,
};
inline constexpr int BuiltInColorSpaceCount = 15;

/// The colour space of an image that has no usable profile of its own.
enum class ImageFallbackColorSpace { DefaultForPixelFormat = 0, Display = 1, Custom = 2, BuiltIn = 3 };

/// The working space, in which effects run.
enum class ImageProcessingColorSpace {
    AutoImageOrLinearFromInput = 0,
    AutoSrgbOrScRgbFromInput = 1,
    CorrectedInputImageNonCmyk = 2,
    CorrectedInputImage = 3,
    AutoImageOrLinearFromInputOutput = 4,
    AutoSrgbOrScRgbFromInputOutput = 5,
    Display = 6,
    Custom = 7,
    BuiltIn = 8,
};

enum class DisplayColorProfileOption { UserDefault = 0, Custom = 1, AutoSrgbOrScRgb = 2, BuiltIn = 3 };

/// The colour space of pixels that are rendered for a file or a printer.
enum class OutputImageColorProfileOption {
    Auto = 0,
    DefaultForPixelFormat = 1,
    CorrectedInputImage = 2,
    OriginalInputImage = 3,
    CurrentProcessingSpace = 4,
    Custom = 5,
    BuiltIn = 6,
};

/// A choice of colour space, together with the built-in space that it means when the choice is BuiltIn.
template <class Choice>
struct ColorSpaceChoice {
    Choice Option{};
    BuiltInColorSpaceSetting BuiltInColorSpace = BuiltInColorSpaceSetting::Srgb;

    bool operator==(const ColorSpaceChoice&) const = default;
};
using ImageFallbackColorSpaceWithExtra = ColorSpaceChoice<ImageFallbackColorSpace>;
using ImageProcessingColorSpaceWithExtra = ColorSpaceChoice<ImageProcessingColorSpace>;
using DisplayColorProfileOptionWithExtra = ColorSpaceChoice<DisplayColorProfileOption>;
using OutputImageColorProfileOptionWithExtra = ColorSpaceChoice<OutputImageColorProfileOption>;

enum class CustomRenderingIntentOption {
    Auto = 0,
    Perceptual = 1,
    RelativeColorimetric = 2,
    Saturation = 3,
    AbsoluteColorimetricCorrected = 4,
    AbsoluteColorimetricUncorrected = 5,
    RelativeColorimetricWithBpc = 6,
};

enum class AutoApplyHdrToneMappingOption { Never = 0, Auto = 1, Always = 2 };

enum class HdrToneMappingOption {
    None = 0,
    ReinhardExtended = 1,
    SystemBuiltIn = 2,
    AcesInputIndependent = 3,
    AcesInputDependent = 4,
};

enum class HdrToneMappingPrecision { Approximate = 0, Precise = 1 };

enum class CustomDisplayMode { Sdr = 0, Wcg = 1, Hdr = 2 };

} // namespace Vistaloom
