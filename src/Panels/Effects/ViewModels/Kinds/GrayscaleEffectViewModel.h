// The grayscale editor: how much, and the weights of red, green and blue in percent, or the working space's own.
#pragma once

#include "Imaging/Effects/BuiltIn/GrayscaleEffectData.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class GrayscaleEffectViewModel final : public EffectViewModelOf<GrayscaleEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    SwitchRow UseDefaultGrayscaleRgbWeights{*this, "UseDefaultGrayscaleRgbWeights"};
    SwitchRow AdjustDefaultWeightsForColorSpace{*this, "AdjustDefaultWeightsForColorSpace"};
    NumberRow GrayscaleWeightR{*this, {.Parameter = "GrayscaleRgbWeights", .Part = 0, .Scale = NumberScale::Percent()}};
    NumberRow GrayscaleWeightG{*this, {.Parameter = "GrayscaleRgbWeights", .Part = 1, .Scale = NumberScale::Percent()}};
    NumberRow GrayscaleWeightB{*this, {.Parameter = "GrayscaleRgbWeights", .Part = 2, .Scale = NumberScale::Percent()}};

    /// The option that adjusts the default weights is shown only while they are used.
    bool ShowAdjustDefaultWeightsForColorSpace() const { return UseDefaultGrayscaleRgbWeights.Value(); }
    bool GrayscaleWeightsResetIsEnabled() const {
        return GrayscaleWeightR.ResetIsEnabled() || GrayscaleWeightG.ResetIsEnabled() ||
               GrayscaleWeightB.ResetIsEnabled();
    }
};

} // namespace Vistaloom
