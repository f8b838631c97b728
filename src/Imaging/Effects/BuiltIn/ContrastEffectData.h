// Steepens the tones around middle grey with an S-curve, or draws them towards it.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct ContrastEffectData final : EffectDataOf<ContrastEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = -1;
    static constexpr double MaxAmount = 1;

    double Amount = 0;
    bool ClampInput = false;
};

} // namespace Vistaloom
