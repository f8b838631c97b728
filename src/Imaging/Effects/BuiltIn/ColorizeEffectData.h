// Gives the picture the hue, the saturation or the luminosity of one colour.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

enum class ColorizeEffectMode { HueAndSaturation = 0, Hue = 1, Saturation = 2, Luminosity = 3 };

struct ColorizeEffectData final : EffectDataOf<ColorizeEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 1;

    double Amount = 1;
    ColorizeEffectMode Mode = ColorizeEffectMode::HueAndSaturation;
    Vector4 Color{0.25F, 0.45F, 0.65F, 1};
    std::optional<CanvasColorSpace> ColorColorSpace = CanvasColorSpace::Srgb;
    bool ClampInput = false;
};

} // namespace Vistaloom
