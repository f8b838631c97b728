// Multiplies the colour channels by a ratio, such as that of two white levels.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct WhiteLevelScaleEffectData final : EffectDataOf<WhiteLevelScaleEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr float MinAmountRatioDenominator = 0.0001F;

    /// X over Y.
    Vector2 AmountRatio{1, 1};
    bool ClampOutput = false;
    CustomEffectColorSpaceGamma EffectColorSpaceGamma = CustomEffectColorSpaceGamma::G10;
};

} // namespace Vistaloom
