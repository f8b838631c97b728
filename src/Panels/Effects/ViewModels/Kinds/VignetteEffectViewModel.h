// The vignette editor's reach and strength, in percent, and its colour.
#pragma once

#include "Imaging/Effects/BuiltIn/VignetteEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"

namespace Vistaloom {

class VignetteEffectViewModel final : public EffectViewModelOf<VignetteEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    NumberRow Strength{*this, {.Parameter = "Strength", .Scale = NumberScale::Percent()}};
    ColorRow Color{*this, "Color"};
};

} // namespace Vistaloom
