// The invert editor's value, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class InvertEffectViewModel final : public EffectViewModelOf<InvertEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
};

} // namespace Vistaloom
