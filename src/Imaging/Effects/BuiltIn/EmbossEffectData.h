// Shows the picture's brightness as a grey relief, lit from one side.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

#include <numbers>

namespace Vistaloom {

struct EmbossEffectData final : EffectDataOf<EmbossEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MaxAmount = 10;

    /// The height of the relief.
    double Amount = 3;
    /// Where the light comes from: anticlockwise from the right, in radians.
    double Angle = 0.75 * std::numbers::pi;
};

} // namespace Vistaloom
