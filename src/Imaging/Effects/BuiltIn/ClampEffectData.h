// Limits each channel to a range.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct ClampEffectData final : EffectDataOf<ClampEffectData> {
    static const EffectDescriptor& Describe();

    /// Red, green and blue take the mean of their ranges.
    bool UniformRgb = true;
    double ClampRedStart = 0;
    double ClampRedEnd = 1;
    double ClampGreenStart = 0;
    double ClampGreenEnd = 1;
    double ClampBlueStart = 0;
    double ClampBlueEnd = 1;
    double ClampAlphaStart = 0;
    double ClampAlphaEnd = 1;
};

} // namespace Vistaloom
