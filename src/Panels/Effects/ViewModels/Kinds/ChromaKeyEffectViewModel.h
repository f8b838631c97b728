// The chroma key editor: the colour to remove, how far around it, and how.
#pragma once

#include "Imaging/Effects/BuiltIn/ChromaKeyEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class ChromaKeyEffectViewModel final : public EffectViewModelOf<ChromaKeyEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Tolerance{*this, {.Parameter = "Tolerance", .Scale = NumberScale::Percent()}};
    ColorRow Color{*this, "Color"};
    SwitchRow Feather{*this, "Feather"};
    SwitchRow InvertAlpha{*this, "InvertAlpha"};
};

} // namespace Vistaloom
