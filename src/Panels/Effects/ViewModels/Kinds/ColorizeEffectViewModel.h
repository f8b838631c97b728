// The colorize editor: which of the colour's qualities the picture takes, and how much.
#pragma once

#include "Imaging/Effects/BuiltIn/ColorizeEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

// Holds nothing beyond its four rows, so the inherited constructors suffice and there is no Load
// or Update to keep in step with them.
class ColorizeEffectViewModel final : public EffectViewModelOf<ColorizeEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    // Each mode is paired with its label, so a label can be reworded without touching the value
    // that the effect stores. A mode missing here could not be picked in the editor.
    ChoiceRow<ColorizeEffectMode> Mode{*this,
                                       "Mode",
                                       {{ColorizeEffectMode::HueAndSaturation, "Hue and saturation"},
                                        {ColorizeEffectMode::Hue, "Hue"},
                                        {ColorizeEffectMode::Saturation, "Saturation"},
                                        {ColorizeEffectMode::Luminosity, "Luminosity"}}};
    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    ColorRow Color{*this, "Color"};
    SwitchRow ClampInput{*this, "ClampInput"};
};

} // namespace Vistaloom
