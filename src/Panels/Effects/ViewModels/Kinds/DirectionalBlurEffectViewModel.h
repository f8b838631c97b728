// The directional blur editor: a radius on a slider that reaches far, and the direction in degrees.
#pragma once

#include "Imaging/Effects/BuiltIn/DirectionalBlurEffectData.h"
#include "Panels/Effects/ViewModels/Kinds/EffectAngle.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class DirectionalBlurEffectViewModel final : public EffectViewModelOf<DirectionalBlurEffectData> {
public:
    static constexpr EffectNonUniformSliderMapping BlurRadiusSliderMapping{0, 20, 40, 400};

    using EffectViewModelOf::EffectViewModelOf;

    NumberRow BlurRadius{
        *this, {.Parameter = "BlurRadius", .Min = 0, .SliderPattern = u"0.##", .Mapping = BlurRadiusSliderMapping}};
    NumberRow Angle{*this, {.Parameter = "Angle", .Scale = NumberScale::Degrees(), .Wrap = WrapEffectAngle}};
};

} // namespace Vistaloom
