// The highlights and shadows editor: three amounts in percent, the radius of a region, and an output range shown on
// the 0 to 255 scale.
#pragma once

#include "Imaging/Effects/BuiltIn/HighlightsAndShadowsEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/RangeRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class HighlightsAndShadowsEffectViewModel final : public EffectViewModelOf<HighlightsAndShadowsEffectData> {
public:
    static constexpr double ClampOutputSliderMaxValue = 255;

    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Highlights{*this, {.Parameter = "Highlights", .Scale = NumberScale::Percent()}};
    NumberRow Shadows{*this, {.Parameter = "Shadows", .Scale = NumberScale::Percent()}};
    NumberRow Clarity{*this, {.Parameter = "Clarity", .Scale = NumberScale::Percent()}};
    NumberRow TransitionRadius{*this, {.Parameter = "TransitionRadius", .Min = 0}};
    SwitchRow ClampOutput{*this, "ClampOutput"};
    RangeRow ClampOutputRange{*this, {.Start = "ClampOutputStart", .End = "ClampOutputEnd", .Factor = 255}};
    ChoiceRow<CustomEffectColorSpaceGamma> EffectColorSpaceGamma{
        *this, "EffectColorSpaceGamma", EffectViewModelCommon::GetCustomEffectColorSpaceGammaItemList()};
};

} // namespace Vistaloom
