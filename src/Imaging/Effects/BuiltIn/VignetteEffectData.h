// Fades the picture to a colour towards its corners.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct VignetteEffectData final : EffectDataOf<VignetteEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 1;
    static constexpr double MinStrength = 0;
    static constexpr double MaxStrength = 1;

    /// How much of the way from the corners to the centre it reaches.
    double Amount = 0.6;
    /// How much of the colour the corners take.
    double Strength = 0.6;
    Vector4 Color{0, 0, 0, 1};
    std::optional<CanvasColorSpace> ColorColorSpace = CanvasColorSpace::Srgb;
};

} // namespace Vistaloom
