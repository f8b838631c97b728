// Changes the white balance, keeping the brightness of greys.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct TemperatureAndTintEffectData final : EffectDataOf<TemperatureAndTintEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinTemperature = -1;
    static constexpr double MaxTemperature = 1;
    static constexpr double MinTint = -1;
    static constexpr double MaxTint = 1;

    /// From blue to amber.
    double Temperature = 0;
    /// From green to magenta.
    double Tint = 0;
};

} // namespace Vistaloom
