// The exposure editor's values: the change in stops, in percent.
#pragma once

#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class ExposureEffectViewModel final : public EffectViewModelOf<ExposureEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    SwitchRow ClampOutput{*this, "ClampOutput"};
};

} // namespace Vistaloom
