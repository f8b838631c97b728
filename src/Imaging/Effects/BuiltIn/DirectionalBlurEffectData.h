// Blurs along one direction, like a moving camera.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct DirectionalBlurEffectData final : EffectDataOf<DirectionalBlurEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MaxBlurRadius = 1000;

    /// Three standard deviations, in pixels.
    double BlurRadius = 10;
    /// Anticlockwise from the horizontal, in radians.
    double Angle = 0;
};

} // namespace Vistaloom
