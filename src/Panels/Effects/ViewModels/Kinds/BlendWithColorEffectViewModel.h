// The editor of a flat colour blended with the picture.
#pragma once

#include "Imaging/Effects/BuiltIn/BlendWithColorEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

// Each row edits the parameter that it names, and the class adds no Load or Update because it
// keeps no state beside its rows.
class BlendWithColorEffectViewModel final : public EffectViewModelOf<BlendWithColorEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    // The rows take a reference to the view model while it is still being constructed; its base is
    // complete by then, as bases are built before members.
    ColorRow Color{*this, "Color"};
    // The list is built anew for each view model, so no two editors share one.
    ChoiceRow<BlendEffectBlendMode> BlendMode{*this, "BlendMode",
                                              EffectViewModelCommon::GetBlendEffectBlendModeItemList()};
    SwitchRow ColorBelow{*this, "ColorBelow"};
    NumberRow ColorOpacity{*this, {.Parameter = "ColorOpacity", .Scale = NumberScale::Percent()}};
    NumberRow CurrentImageOpacity{*this, {.Parameter = "CurrentImageOpacity", .Scale = NumberScale::Percent()}};
    SwitchRow ClampInput{*this, "ClampInput"};
};

} // namespace Vistaloom
