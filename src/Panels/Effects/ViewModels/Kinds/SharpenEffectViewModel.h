// The sharpen editor's values, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/SharpenEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class SharpenEffectViewModel final : public EffectViewModelOf<SharpenEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    NumberRow Threshold{*this, {.Parameter = "Threshold", .Scale = NumberScale::Percent()}};
};

} // namespace Vistaloom
