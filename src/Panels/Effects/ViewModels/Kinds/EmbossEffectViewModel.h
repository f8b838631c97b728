// The emboss editor: the height of the relief and where the light comes from, in degrees.
#pragma once

#include "Imaging/Effects/BuiltIn/EmbossEffectData.h"
#include "Panels/Effects/ViewModels/Kinds/EffectAngle.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class EmbossEffectViewModel final : public EffectViewModelOf<EmbossEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount"}};
    NumberRow Angle{*this, {.Parameter = "Angle", .Scale = NumberScale::Degrees(), .Wrap = WrapEffectAngle}};
};

} // namespace Vistaloom
