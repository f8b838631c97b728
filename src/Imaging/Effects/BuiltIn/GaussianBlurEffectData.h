// Blurs evenly in all directions.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct GaussianBlurEffectData final : EffectDataOf<GaussianBlurEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MaxBlurRadius = 1000;

    /// Three standard deviations, in pixels.
    double BlurRadius = 10;
};

} // namespace Vistaloom
