/*
 * Pairs colour-management values with the texts that the combo boxes show, in the order in which
 * they appear. The three lists of colour spaces pass through WithCustomAndBuiltIn, which adds the
 * shared ending; the others are complete as written, or extend another list.
 */
#include "SettingsPanelComponents/Rendering/ImageRenderingViewModelCommon.h"

namespace Vistaloom::ImageRenderingViewModelCommon {

// The enumerators are brought in per function because the enums share names: Display, for one,
// belongs both to this list and to the fallback list.
Options<ImageProcessingColorSpaceWithExtra> GetImageProcessingColorSpaceItems() {
    using enum ImageProcessingColorSpace;
    const Options<ImageProcessingColorSpace> choices = {
        {AutoImageOrLinearFromInput, "Auto - image space or linear (consider input only)"},
        {AutoSrgbOrScRgbFromInput, "Auto - sRGB or scRGB (consider input only)"},
        {AutoImageOrLinearFromInputOutput, "Auto - image space or linear (consider input/output)"},
        {AutoSrgbOrScRgbFromInputOutput, "Auto - sRGB or scRGB (consider input/output)"},
        {CorrectedInputImageNonCmyk, "Input image color space (non-CMYK or gray)"},
        {CorrectedInputImage, "Input image color space"},
        {Display, "Display color space"},
    };
    // Seven choices, "Custom" and the dividing line make nine entries, so the built-in spaces
    // start at index 9. `true` asks for the CMYK and HDR spaces too.
    return WithCustomAndBuiltIn(choices, true);
}

Options<ImageFallbackColorSpaceWithExtra> GetImageFallbackColorSpaceItems() {
    using enum ImageFallbackColorSpace;
    return WithCustomAndBuiltIn<ImageFallbackColorSpace>(
        {{DefaultForPixelFormat, "Default for pixel format"}, {Display, "Display color space"}}, true);
}

Options<DisplayColorProfileOptionWithExtra> GetDisplayColorProfileOptionItems() {
    using enum DisplayColorProfileOption;
    // Unlike the two lists above, this one leaves out the CMYK and HDR spaces.
    return WithCustomAndBuiltIn<DisplayColorProfileOption>(
        {{UserDefault, "User default"}, {AutoSrgbOrScRgb, "Auto - sRGB or scRGB (if high bit-depth)"}}, false);
}

Options<CustomRenderingIntentOption> GetCustomRenderingIntentOptionItems() {
    // The text names the automatic entry; the remaining intents come from the shared list.
    return GetRenderingIntentItems(QStringLiteral("Auto (perceptual except relative for HDR to HDR)"));
}

Options<ImageProcessingBufferPrecision> GetImageProcessingBufferPrecisionItems() {
    using enum ImageProcessingBufferPrecision;
    return {
        {Auto32BitUInt64BitFloat, "Auto - 32bpp int, 64bpp float/hdr"},
        {AutoMax64Bit, "Auto - max 64bpp"},
        {AutoMax128Bit, "Auto - max 128bpp"},
        {Prefer32Bit, "Prefer 32bpp"},
        {Use64BitFloat, "64bpp floating point"},
        {Use128BitFloat, "128bpp floating point"},
        {Use32Bit, "32bpp only"},
    };
}

Options<HdrToneMappingOption> GetHdrToneMappingOptionItems() {
    using enum HdrToneMappingOption;
    return {
        {None, "None"},
        {ReinhardExtended, "Reinhard extended"},
        {AcesInputIndependent, "ACES filmic (input independent)"},
        {AcesInputDependent, "ACES filmic (input dependent)"},
        {SystemBuiltIn, "System tone-mapper"},
    };
}

// The entry without a value differs from "None": the first leaves the choice to whatever
// `defaultName` describes, the second is an explicit choice of no tone mapping. The five options
// thus become six entries, and an option added to the plain list appears here as well.
Options<std::optional<HdrToneMappingOption>> GetHdrToneMappingOptionWithDefaultItems(const QString& defaultName) {
    Options<std::optional<HdrToneMappingOption>> options = {{std::nullopt, defaultName}};
    for (const auto& option : GetHdrToneMappingOptionItems())
        options.push_back({option.Value, option.Name});
    return options;
}

Options<HdrToneMappingPrecision> GetHdrToneMappingPrecisionItems() {
    return {{HdrToneMappingPrecision::Approximate, "Approximate"}, {HdrToneMappingPrecision::Precise, "Precise"}};
}

Options<AutoApplyHdrToneMappingOption> GetAutoApplyHdrToneMappingOptionItems() {
    using enum AutoApplyHdrToneMappingOption;
    return {{Never, "Never"}, {Auto, "Auto (conservative)"}, {Always, "Always"}};
}

} // namespace Vistaloom::ImageRenderingViewModelCommon
