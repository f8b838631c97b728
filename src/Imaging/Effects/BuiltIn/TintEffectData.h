// Multiplies the picture by a colour, as a filter before the lens would.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

/// How the light that the filter takes away is made up for.
enum class TintEffectWhiteLevelCompensationMode { None = 0, Value = 1, Lightness = 2, Luminance = 3, Manual = 4 };

struct TintEffectData final : EffectDataOf<TintEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 1;

    double Amount = 0.25;
    Vector4 Color{0.925F, 0.541F, 0, 1};
    std::optional<CanvasColorSpace> ColorColorSpace = CanvasColorSpace::Srgb;
    TintEffectWhiteLevelCompensationMode WhiteLevelCompensationMode = TintEffectWhiteLevelCompensationMode::Value;
    /// The factor of the Manual mode.
    double WhiteLevelScale = 1;
    bool ClampOutput = false;
};

} // namespace Vistaloom
