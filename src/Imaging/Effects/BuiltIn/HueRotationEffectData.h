// Turns all hues, keeping their brightness: hueRotate of W3C Filter Effects.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct HueRotationEffectData final : EffectDataOf<HueRotationEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = -1;
    static constexpr double MaxAmount = 1;

    /// In half turns.
    double Amount = 0;
};

} // namespace Vistaloom
