// The blur editor's radius, on a slider that reaches far.
#pragma once

#include "Imaging/Effects/BuiltIn/GaussianBlurEffectData.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class GaussianBlurEffectViewModel final : public EffectViewModelOf<GaussianBlurEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    static constexpr EffectNonUniformSliderMapping BlurRadiusSliderMapping{0, 20, 40, 400};

    NumberRow BlurRadius{
        *this, {.Parameter = "BlurRadius", .Min = 0, .SliderPattern = u"0.##", .Mapping = BlurRadiusSliderMapping}};
};

} // namespace Vistaloom
