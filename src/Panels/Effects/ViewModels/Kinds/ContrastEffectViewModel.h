// The contrast editor's values, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/ContrastEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

// Binds two rows to the contrast effect's parameters by name, a percent amount and a switch, and
// needs no Load or Update of its own.
class ContrastEffectViewModel final : public EffectViewModelOf<ContrastEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    SwitchRow ClampInput{*this, "ClampInput"};
};

} // namespace Vistaloom
