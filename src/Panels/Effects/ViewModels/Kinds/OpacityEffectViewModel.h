// The opacity editor's value, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/OpacityEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

// Binds a single number row to the effect's "Amount" parameter and shows it in percent. The slider
// limits are separate constants, which the row itself is not given.
class OpacityEffectViewModel final : public EffectViewModelOf<OpacityEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    static constexpr double AmountSliderMinValue = 0;
    static constexpr double AmountSliderMaxValue = 100;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
};

} // namespace Vistaloom
