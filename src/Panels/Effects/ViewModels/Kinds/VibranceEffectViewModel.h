// The vibrance editor's values, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/VibranceEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class VibranceEffectViewModel final : public EffectViewModelOf<VibranceEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    SwitchRow PreserveSkinTones{*this, "PreserveSkinTones"};
};

} // namespace Vistaloom
