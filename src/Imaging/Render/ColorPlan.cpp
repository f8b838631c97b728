/*
 * Decides how the colours of one image travel to the output: the input, working, display and
 * output profiles, the precision of the buffers, and the tone mapping of light too bright for its
 * target. `ColorPlan::For` settles these in a fixed order, because each step reads the results of
 * earlier ones. When effects leave the image in another space, `ContinueAfterEffects` settles
 * again what depends on the working space. A null output profile stands for "same as the working
 * space" until that space is known.
 */
#include "Imaging/Render/ColorPlan.h"

#include "Imaging/Color/MatrixColorSpace.h"
#include "Imaging/Effects/EffectSnapshot.h"

#include <cmath>

namespace Vistaloom {
namespace {

using Options = ImageCanvasProcessingOptions;

/// Light this little above the target's peak is clipped rather than tone mapped, unless that is always asked for.
constexpr float toleratedExcess = 1.05F;

// A null profile counts as not HDR, so an output that is still undecided can be passed in.
bool IsHdr(const ColorProfilePtr& profile) {
    return profile && profile->IsExtendedOutputLuminanceSupported();
}

bool IsFloat(const ImageFrame& frame) {
    return frame.Pixels.Format() == PixelFormat::RgbaFloat;
}

/// Whether a space holds HDR light in values from 0 to 1.
bool HasHdrCurve(const ColorProfilePtr& profile) {
    return profile->Matrix() && profile->Matrix()->Curves[0]->IsHdr();
}

ColorProfilePtr RgbOrSrgb(const ColorProfilePtr& profile) {
    return profile->Model() == ColorModel::Rgb ? profile : ColorProfile::Srgb();
}

// Takes the chosen profile if there is one and its fourth channel is not an ink. Otherwise the
// choice is automatic: scRGB needs both high bit depth and a display mode other than SDR, and
// everything else gets sRGB.
ColorProfilePtr DisplayProfile(const Options& options) {
    const auto& choice = options.DisplayColorProfileOption;
    ColorProfilePtr profile;
    if (choice.Option == DisplayColorProfileOption::BuiltIn)
        profile = ColorProfile::LoadFromColorSpace(choice.BuiltInColorSpace);
    else if (choice.Option != DisplayColorProfileOption::AutoSrgbOrScRgb)
        profile = options.DisplayColorProfile;
    if (profile && !profile->AlphaChannelIsColor())
        return profile;
    const bool isComposedInLinearLight = options.RenderToHighBitDepth && options.DisplayMode != CustomDisplayMode::Sdr;
    return isComposedInLinearLight ? ColorProfile::ScRgb() : ColorProfile::Srgb();
}

ColorProfilePtr DefaultProfile(const ImageFrame& frame) {
    return IsFloat(frame) ? ColorProfile::ScRgb() : ColorProfile::DefaultFor(ColorModelOf(frame.Pixels.Format()));
}

/// Null when the choice names a profile that is missing.
ColorProfilePtr ChosenInputProfile(const ImageFrame& frame, const Options& options,
                                   ImageFallbackColorSpaceWithExtra choice, const ColorProfilePtr& custom) {
    switch (choice.Option) {
    case ImageFallbackColorSpace::Display: return DisplayProfile(options);
    case ImageFallbackColorSpace::Custom: return custom;
    case ImageFallbackColorSpace::BuiltIn: return ColorProfile::LoadFromColorSpace(choice.BuiltInColorSpace);
    default: return DefaultProfile(frame);
    }
}

/// Null when the output is to be in the working space.
ColorProfilePtr OutputProfile(const ImageFrame& frame, const Options& options, const ColorProfilePtr& input) {
    // A display target ignores the output option altogether.
    if (options.ProcessingTarget == ImageProcessingTarget::Display)
        return DisplayProfile(options);
    ColorProfilePtr profile;
    switch (options.OutputImageColorProfileOption.Option) {
    case OutputImageColorProfileOption::DefaultForPixelFormat:
        return options.RenderToHighBitDepth ? ColorProfile::ScRgb() : ColorProfile::Srgb();
    case OutputImageColorProfileOption::CorrectedInputImage: return input;
    case OutputImageColorProfileOption::OriginalInputImage:
        // This is the profile the file itself describes, which can differ from `input` after an
        // override or a refusal. If it cannot be loaded, `input` stands in.
        profile = ColorProfile::LoadFromDescription(frame.Color);
        return profile ? profile : input;
    case OutputImageColorProfileOption::CurrentProcessingSpace: return nullptr;
    case OutputImageColorProfileOption::BuiltIn:
        return ColorProfile::LoadFromColorSpace(options.OutputImageColorProfileOption.BuiltInColorSpace);
    case OutputImageColorProfileOption::Custom:
        if (options.CustomOutputImageColorProfile)
            return options.CustomOutputImageColorProfile;
        [[fallthrough]];
    // Also reached by a custom choice without a profile. HDR input without high bit depth goes to
    // sRGB; otherwise the input profile is kept if it is RGB.
    default: return IsHdr(input) && !options.RenderToHighBitDepth ? ColorProfile::Srgb() : RgbOrSrgb(input);
    }
}

// Runs while `output` may still be null, which then has no say in the choice. HDR light leads the
// automatic options to a linear space, and other images stay in their own RGB space or in sRGB.
ColorProfilePtr WorkingProfile(const Options& options, const ColorProfilePtr& input, const ColorProfilePtr& output) {
    const auto imageOrLinear = [&](bool linear) { return linear ? input->WithLinearCurve() : RgbOrSrgb(input); };
    const auto srgbOrScRgb = [](bool linear) { return linear ? ColorProfile::ScRgb() : ColorProfile::Srgb(); };
    switch (options.ImageProcessingColorSpace.Option) {
    case ImageProcessingColorSpace::AutoSrgbOrScRgbFromInput: return srgbOrScRgb(IsHdr(input));
    case ImageProcessingColorSpace::AutoImageOrLinearFromInputOutput:
        return imageOrLinear(IsHdr(input) || IsHdr(output));
    case ImageProcessingColorSpace::AutoSrgbOrScRgbFromInputOutput: return srgbOrScRgb(IsHdr(input) || IsHdr(output));
    case ImageProcessingColorSpace::CorrectedInputImageNonCmyk: return RgbOrSrgb(input);
    case ImageProcessingColorSpace::CorrectedInputImage: return input;
    case ImageProcessingColorSpace::Display: return DisplayProfile(options);
    case ImageProcessingColorSpace::BuiltIn:
        return ColorProfile::LoadFromColorSpace(options.ImageProcessingColorSpace.BuiltInColorSpace);
    case ImageProcessingColorSpace::Custom:
        if (options.CustomImageProcessingColorProfile)
            return options.CustomImageProcessingColorProfile;
        [[fallthrough]];
    default: return imageOrLinear(IsHdr(input));
    }
}

BufferPrecision PrecisionOf(const ImageFrame& frame, const Options& options, const ColorPlan& plan) {
    using enum BufferPrecision;
    const int bytes = BytesPerSample(frame.Pixels.Format());
    const BufferPrecision ofImage = bytes == 1 ? UInt8 : bytes == 2 ? UInt16 : Float;
    const bool wantsFloat = IsFloat(frame) || IsHdr(plan.Working);
    const BufferPrecision precision = [&] {
        switch (options.ImageProcessingBufferPrecision) {
        case ImageProcessingBufferPrecision::AutoMax64Bit: return wantsFloat ? Half : ofImage;
        case ImageProcessingBufferPrecision::AutoMax128Bit:
            // An HDR image of 8 bits gets half floats here, while one of 16 bits gets full floats.
            return !wantsFloat ? ofImage : ofImage == UInt8 ? Half : Float;
        case ImageProcessingBufferPrecision::Prefer32Bit:
            return IsHdr(plan.Input) && IsHdr(plan.Working) ? Half : UInt8;
        case ImageProcessingBufferPrecision::Use64BitFloat: return Half;
        case ImageProcessingBufferPrecision::Use128BitFloat: return Float;
        case ImageProcessingBufferPrecision::Use32Bit: return UInt8;
        default: return wantsFloat ? Half : UInt8;
        }
    }();
    // From here on the image's own precision is a lower bound, which 8-bit images meet with any
    // buffer.
    if (!options.BufferPrecisionAtLeastImagePrecision || ofImage == UInt8)
        return precision;
    // A half float has only 11 bits.
    return precision >= Half ? Float : ofImage;
}

bool IsUsableLuminance(float luminance) {
    // NaN fails the first comparison, and infinity the second.
    return luminance > 0 && std::isfinite(luminance);
}

/// The brightest light that the output can hold; nothing when it has no limit.
std::optional<float> OutputPeak(const Options& options, const ColorPlan& plan) {
    // An HDR profile is not enough: the values must also fit, either as floats above 1 or through
    // a curve that packs the light into 0 to 1.
    const bool holdsHdr = IsHdr(plan.Output) && (plan.HasFloatOutput || HasHdrCurve(plan.Output));
    if (options.ProcessingTarget == ImageProcessingTarget::Image) {
        // A missing override turns into 0 and so fails the test.
        if (IsUsableLuminance(options.OverrideOutputMaxPcsLuminance.value_or(0)))
            return options.OverrideOutputMaxPcsLuminance;
        return holdsHdr ? std::nullopt : std::optional(1.0F);
    }
    if (!holdsHdr || options.DisplayMode != CustomDisplayMode::Hdr || options.DisableHdrDisplayOutput)
        return 1;
    if (!IsUsableLuminance(options.DisplayMaxRelativeLuminance))
        return std::nullopt;
    // The limit is expressed in light before the white level is applied: a display peak of 10 with
    // a scale of 2.5 leaves room up to 4.
    return options.DisplayMaxRelativeLuminance / plan.WhiteLevelScale;
}

/// The curve that a stage would use, and whether it uses it even for light that fits.
struct ToneChoice {
    // An override for this file counts as unconditional whatever it holds, so an override of
    // `None` turns mapping off even when the general setting is `Always`.
    ToneChoice(const Options& options, HdrToneMappingOption setting, std::optional<HdrToneMappingOption> forThisFile)
        : IsUnconditional(forThisFile || options.AutoApplyHdrToneMapping == AutoApplyHdrToneMappingOption::Always) {
        if (IsUnconditional || options.AutoApplyHdrToneMapping == AutoApplyHdrToneMappingOption::Auto)
            Curve = forThisFile.value_or(setting);
    }

    bool IsOn() const { return Curve != HdrToneMappingOption::None; }

    // With a limit of 1, a peak of 1.04 gets no mapping and a peak of 1.2 does, unless the choice
    // is unconditional, which maps both. A default `ToneMapping` stands for none.
    ToneMapping Between(float peak, float limit) const {
        return IsOn() && (IsUnconditional || peak > limit * toleratedExcess) ? ToneMapping{Curve, peak, limit}
                                                                             : ToneMapping{};
    }

    bool IsUnconditional;
    HdrToneMappingOption Curve = HdrToneMappingOption::None;
};

// Gives a curve to one stage at most. If the working space can hold HDR light, it passes through
// whole and is mapped on output; if not, it must be brought down to 1 on the way in.
void PlanToneMapping(const ImagePyramid& image, const Options& options, const CancellationToken& cancellation,
                     ColorPlan& plan) {
    const ToneChoice onInput(options, options.HdrToneMappingForInput, options.HdrToneMappingForInputOverride);
    const ToneChoice onOutput(options, options.HdrToneMappingForOutput, options.HdrToneMappingForOutputOverride);
    // Without an input transform the samples are taken as working values already, so the working
    // curve has to interpret them.
    const ColorProfilePtr& source = options.DisableInputColorTransform ? plan.Working : plan.Input;
    float peak = 1;
    // The peak is measured only if some stage could use it. The sample is still encoded, so the
    // curve turns it into linear light, the unit of the limits.
    if (IsHdr(source) && (onInput.IsOn() || onOutput.IsOn()))
        peak = source->Matrix()->Curves[1]->ToLinear()(image.PeakSample(options.HdrToneMappingPrecision, cancellation));

    if (plan.WorkingHoldsHdr()) {
        if (const auto limit = OutputPeak(options, plan))
            plan.OutputToneMapping = onOutput.Between(peak, *limit);
    } else if (IsHdr(source)) {
        plan.InputToneMapping = onInput.Between(peak, 1);
    }
}

} // namespace

// Tries the sources in order of rank: the override of an effect, the embedded profile, the
// fallback from the options, then the default for the pixel format.
ColorProfilePtr GetCorrectedInputColorProfile(const ImageFrame& frame, const Options& options) {
    const bool isCmyk = ColorModelOf(frame.Pixels.Format()) == ColorModel::Cmyk;
    ColorProfilePtr profile;
    // Whatever the options say, inks cannot be read as light, nor light as inks.
    const auto take = [&](ColorProfilePtr candidate) {
        // A refused candidate leaves `profile` null, so the next source gets its turn: a CMYK
        // image with an embedded RGB profile moves on to the fallback.
        if (candidate && candidate->AlphaChannelIsColor() == isCmyk)
            profile = std::move(candidate);
    };
    if (const auto choice = options.Effects ? options.Effects->OverrideInputColorSpace() : std::nullopt)
        take(ChosenInputProfile(frame, options, *choice, options.Effects->OverrideInputColorProfile()));
    if (!profile && options.InputImageUseEmbeddedProfile &&
        (!options.RequireEmbeddedProfileMatchesPixelFormat || frame.ColorProfileMatchesPixelFormat()))
        take(ColorProfile::LoadFromDescription(frame.Color));
    if (!profile)
        take(ChosenInputProfile(frame, options, options.InputImageFallbackColorSpace,
                                options.CustomInputImageColorProfile));
    if (!profile)
        profile = DefaultProfile(frame);
    // Float samples can lie outside 0 to 1, which the profile must then accept.
    return IsFloat(frame) ? profile->WithExtendedRange() : profile;
}

void ColorPlan::ContinueAfterEffects(const ImageFrame& frame, const Options& options, ColorProfilePtr space,
                                     const std::function<float()>& measurePeak) {
    Working = std::move(space);
    // Null means that the output follows the working space, so it has to move along with it. Any
    // other output stays as `For` chose it.
    if (!OutputProfile(frame, options, Input)) {
        Output = Working;
        HasFloatOutput = options.RenderToHighBitDepth;
    }
    // Must come after the new `Working` and before `OutputPeak` and `WorkingHoldsHdr`, the latter
    // of which depends on the precision.
    Precision = PrecisionOf(frame, options, *this);
    const ToneChoice onOutput(options, options.HdrToneMappingForOutput, options.HdrToneMappingForOutputOverride);
    const auto limit = OutputPeak(options, *this);
    // `measurePeak` is called only when a curve is on and the output has a limit.
    OutputToneMapping =
        WorkingHoldsHdr() && onOutput.IsOn() && limit ? onOutput.Between(measurePeak(), *limit) : ToneMapping{};
}

bool ColorPlan::WorkingHoldsHdr() const {
    // Integer buffers end at 1, so they hold HDR light only through a curve that packs it into
    // that range.
    return IsHdr(Working) && (!HasIntegerPrecision() || HasHdrCurve(Working));
}

ColorPlan ColorPlan::For(const ImagePyramid& image, const Options& options, const CancellationToken& cancellation) {
    const ImageFrame& frame = *image.Frame();
    ColorPlan plan;
    plan.Input = GetCorrectedInputColorProfile(frame, options);
    plan.Display = DisplayProfile(options);
    plan.Output = OutputProfile(frame, options, plan.Input);
    plan.Working = WorkingProfile(options, plan.Input, plan.Output);
    // Resolves the null left by `OutputProfile`. The lines below dereference `Output`, so this
    // cannot move down.
    if (!plan.Output)
        plan.Output = plan.Working;
    plan.Precision = PrecisionOf(frame, options, plan);
    plan.HasFloatOutput = options.RenderToHighBitDepth || plan.Output->AlphaChannelIsColor();
    // The scale multiplies light, which is only right for linear values, and a float output leaves
    // room for the results above 1.
    if (options.ProcessingTarget == ImageProcessingTarget::Display && options.DisplayMode == CustomDisplayMode::Hdr &&
        plan.HasFloatOutput && plan.Output->IsLinear() && IsUsableLuminance(options.DisplaySdrRelativeLuminance))
        plan.WhiteLevelScale = options.DisplaySdrRelativeLuminance;
    // Comes last because it reads the precision, the output and the white level set above.
    PlanToneMapping(image, options, cancellation, plan);
    return plan;
}

} // namespace Vistaloom
