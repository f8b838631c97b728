// Makes the picture translucent.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct OpacityEffectData final : EffectDataOf<OpacityEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 1;

    // A factor on the alpha already there: 1 leaves the picture as it is and 0 hides it.
    double Amount = 1;
};

} // namespace Vistaloom
