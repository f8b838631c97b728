// Everything but geometry that decides how a frame is rendered, for the screen, thumbnails, export and print alike.
// A plain value: a copy is a snapshot that a worker may keep. docs/color.md says what each option does.
#pragma once

#include "Imaging/Render/RenderingOptions.h"
#include "Platform/Color.h"

#include <memory>
#include <optional>

namespace Vistaloom {

class ColorProfile;
class EffectSnapshot;
using ColorProfilePtr = std::shared_ptr<const ColorProfile>;

/// Whether pixels are rendered for the screen, or for a file or a printer.
enum class ImageProcessingTarget { Image = 0, Display = 1 };

struct ImageCanvasProcessingOptions {
    CustomImageInterpolationMode InterpolationMode = CustomImageInterpolationMode::HighQualityCubic;

    // The colour space of the image.
    bool InputImageUseEmbeddedProfile = true;
    ImageFallbackColorSpaceWithExtra InputImageFallbackColorSpace;
    ColorProfilePtr CustomInputImageColorProfile;
    bool RequireEmbeddedProfileMatchesPixelFormat = true;

    // The working space, and the ways into and out of it.
    ImageProcessingColorSpaceWithExtra ImageProcessingColorSpace{
        Vistaloom::ImageProcessingColorSpace::CorrectedInputImageNonCmyk};
    ColorProfilePtr CustomImageProcessingColorProfile;
    bool DisableInputColorTransform = false;
    bool DisableOutputColorTransform = false;
    CustomRenderingIntentOption InputRenderingIntent = CustomRenderingIntentOption::Auto;
    CustomRenderingIntentOption OutputRenderingIntent = CustomRenderingIntentOption::Auto;
    Vistaloom::ImageProcessingBufferPrecision ImageProcessingBufferPrecision =
        Vistaloom::ImageProcessingBufferPrecision::Auto32BitUInt64BitFloat;
    bool BufferPrecisionAtLeastImagePrecision = false;

    // Tone mapping. The overrides are choices made for this one file, and apply whatever AutoApply says.
    AutoApplyHdrToneMappingOption AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Never;
    HdrToneMappingOption HdrToneMappingForInput = HdrToneMappingOption::None;
    HdrToneMappingOption HdrToneMappingForOutput = HdrToneMappingOption::None;
    std::optional<HdrToneMappingOption> HdrToneMappingForInputOverride;
    std::optional<HdrToneMappingOption> HdrToneMappingForOutputOverride;
    Vistaloom::HdrToneMappingPrecision HdrToneMappingPrecision = Vistaloom::HdrToneMappingPrecision::Approximate;

    ImageProcessingTarget ProcessingTarget = ImageProcessingTarget::Display;
    /// Gives float pixels in place of 8-bit ones.
    bool RenderToHighBitDepth = false;

    // The display. Its luminances are in multiples of 80 cd/m², and 0 means unknown.
    DisplayColorProfileOptionWithExtra DisplayColorProfileOption;
    ColorProfilePtr DisplayColorProfile;
    CustomDisplayMode DisplayMode = CustomDisplayMode::Sdr;
    float DisplayMaxRelativeLuminance = 0;
    float DisplaySdrRelativeLuminance = 1;
    bool DisableHdrDisplayOutput = false;

    // The output, when the target is Image. Its luminance is in multiples of SDR white.
    OutputImageColorProfileOptionWithExtra OutputImageColorProfileOption;
    ColorProfilePtr CustomOutputImageColorProfile;
    std::optional<float> OverrideOutputMaxPcsLuminance;

    /// Shows through the transparent parts of the image, but not around it.
    Color ImageBackgroundColor = Colors::Transparent;

    /// Also carries the input colour space chosen for this one file, which applies even with effects disabled.
    std::shared_ptr<const EffectSnapshot> Effects;
    bool AreEffectsEnabled = true;

    /// Profiles and effects are compared by identity.
    bool operator==(const ImageCanvasProcessingOptions&) const = default;
};

} // namespace Vistaloom
