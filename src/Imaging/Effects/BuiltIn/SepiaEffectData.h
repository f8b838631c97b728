// Turns the picture grey and tones it brown.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct SepiaEffectData final : EffectDataOf<SepiaEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 1;
    static constexpr double MinIntensity = 0;
    static constexpr double MaxIntensity = 1;

    double Amount = 1;
    /// How brown: 0 is plain grey.
    double Intensity = 0.5;
    bool AdjustDefaultWeightsForColorSpace = true;
};

} // namespace Vistaloom
