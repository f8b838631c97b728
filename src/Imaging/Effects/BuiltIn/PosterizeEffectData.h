// Reduces each channel to a few levels.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct PosterizeEffectData final : EffectDataOf<PosterizeEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr std::int32_t MinValueCount = 2;
    static constexpr std::int32_t MaxValueCount = 256;

    /// All three channels take the mean of the counts.
    bool UniformRgb = true;
    std::int32_t RedValueCount = 6;
    std::int32_t GreenValueCount = 6;
    std::int32_t BlueValueCount = 6;
    CustomEffectColorSpaceGamma EffectColorSpaceGamma = CustomEffectColorSpaceGamma::Default;
};

} // namespace Vistaloom
