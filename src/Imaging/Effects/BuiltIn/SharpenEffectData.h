// An unsharp mask for the finest detail.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct SharpenEffectData final : EffectDataOf<SharpenEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 5;
    static constexpr double MinThreshold = 0;
    static constexpr double MaxThreshold = 1;

    double Amount = 1;
    /// Fainter detail, such as noise, is left alone. 1 stands for a quarter of the range.
    double Threshold = 0;
};

} // namespace Vistaloom
