// The hue rotation editor's value, in degrees.
#pragma once

#include "Imaging/Effects/BuiltIn/HueRotationEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class HueRotationEffectViewModel final : public EffectViewModelOf<HueRotationEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    /// The slider's reach; the value is held to the effect's limits.
    static constexpr double AmountSliderMinValue = -180;
    static constexpr double AmountSliderMaxValue = 180;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = {180}}};
};

} // namespace Vistaloom
