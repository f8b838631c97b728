// The white balance editor's values, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/TemperatureAndTintEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class TemperatureAndTintEffectViewModel final : public EffectViewModelOf<TemperatureAndTintEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Temperature{*this, {.Parameter = "Temperature", .Scale = NumberScale::Percent()}};
    NumberRow Tint{*this, {.Parameter = "Tint", .Scale = NumberScale::Percent()}};
};

} // namespace Vistaloom
