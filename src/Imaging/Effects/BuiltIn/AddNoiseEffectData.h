// Adds grain. The same seed always gives the same grain.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct AddNoiseEffectData final : EffectDataOf<AddNoiseEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinIntensity = 0;
    static constexpr double MaxIntensity = 1;
    static constexpr double MinDetail = 0;
    static constexpr double MaxDetail = 1;
    static constexpr double MinNoiseBlurRadius = 0;
    static constexpr double MaxNoiseBlurRadius = 100;

    bool Grayscale = true;
    double Intensity = 0.2;
    /// Of one grain, in pixels.
    Size NoiseSize{2, 2};
    /// How much finer grain is mixed in.
    double Detail = 0.5;
    double NoiseBlurRadius = 0;
    std::uint32_t NoiseSeed = 0;
    bool ClampInput = false;
};

} // namespace Vistaloom
