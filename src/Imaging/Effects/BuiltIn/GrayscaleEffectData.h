// Replaces colours by a weighted sum of their channels.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct GrayscaleEffectData final : EffectDataOf<GrayscaleEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 1;

    double Amount = 1;
    bool UseDefaultGrayscaleRgbWeights = true;
    /// The default weights are those of the working space instead of sRGB's.
    bool AdjustDefaultWeightsForColorSpace = true;
    Vector3 GrayscaleRgbWeights{0.2126F, 0.7152F, 0.0722F};
};

} // namespace Vistaloom
