// The sepia editor's values, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class SepiaEffectViewModel final : public EffectViewModelOf<SepiaEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    NumberRow Intensity{*this, {.Parameter = "Intensity", .Scale = NumberScale::Percent()}};
    SwitchRow AdjustDefaultWeightsForColorSpace{*this, "AdjustDefaultWeightsForColorSpace"};
};

} // namespace Vistaloom
