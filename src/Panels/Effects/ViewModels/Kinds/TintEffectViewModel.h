// The tint editor: the colour and its strength, and how the picture's white is kept, with a manual scale shown in
// percent above 1.
#pragma once

#include "Imaging/Effects/BuiltIn/TintEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class TintEffectViewModel final : public EffectViewModelOf<TintEffectData> {
public:
    static constexpr EffectNonUniformSliderMapping WhiteLevelSliderMapping{0, 100, 200, 1000};
    static constexpr double WhiteLevelSliderMaxValue = WhiteLevelSliderMapping.MaxValueUnmapped;

    using EffectViewModelOf::EffectViewModelOf;

    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::Percent()}};
    ColorRow Color{*this, "Color"};
    ChoiceRow<TintEffectWhiteLevelCompensationMode> WhiteLevelCompensationMode{
        *this,
        "WhiteLevelCompensationMode",
        {{TintEffectWhiteLevelCompensationMode::None, "None"},
         {TintEffectWhiteLevelCompensationMode::Value, "Color value (max R,G,B)"},
         {TintEffectWhiteLevelCompensationMode::Lightness, "Color lightness"},
         {TintEffectWhiteLevelCompensationMode::Luminance, "Color luminance"},
         {TintEffectWhiteLevelCompensationMode::Manual, "Manual"}}};
    NumberRow WhiteLevelScale{*this,
                              {.Parameter = "WhiteLevelScale",
                               .Scale = NumberScale::PercentChange(),
                               .Min = 0,
                               .Max = NumberRow::Unlimited,
                               .SliderPattern = u"0.#",
                               .Mapping = WhiteLevelSliderMapping}};
    SwitchRow ClampOutput{*this, "ClampOutput"};

    bool ShowWhiteLevelScale() const {
        return WhiteLevelCompensationMode.Value() == TintEffectWhiteLevelCompensationMode::Manual;
    }
};

} // namespace Vistaloom
