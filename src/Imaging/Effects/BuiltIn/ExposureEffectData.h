// Multiplies the light, as a longer or shorter exposure would have.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct ExposureEffectData final : EffectDataOf<ExposureEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = -5;
    static constexpr double MaxAmount = 5;

    /// In stops.
    double Amount = 0;
    bool ClampOutput = false;
};

} // namespace Vistaloom
