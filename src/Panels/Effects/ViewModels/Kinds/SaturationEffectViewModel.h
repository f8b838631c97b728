// The saturation editor: one amount, or one per channel, or one scaled by a colour, each shown as a change in
// percent. Choosing per-channel amounts starts them at the single amount, and leaving them starts it at their mean.
#pragma once

#include "Imaging/Effects/BuiltIn/SaturationEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class SaturationEffectViewModel final : public EffectViewModelOf<SaturationEffectData> {
public:
    explicit SaturationEffectViewModel(QObject* parent = nullptr);

    ChoiceRow<SaturationEffectDataTarget> SaturationTarget{*this,
                                                           "SaturationTarget",
                                                           {{SaturationEffectDataTarget::AllColors, "Equal"},
                                                            {SaturationEffectDataTarget::RgbChannels, "Specify RGB"},
                                                            {SaturationEffectDataTarget::GivenColor, "From color"}}};
    NumberRow Amount{*this, {.Parameter = "Amount", .Scale = NumberScale::PercentChange()}};
    NumberRow AmountR{*this, {.Parameter = "AmountR", .Scale = NumberScale::PercentChange()}};
    NumberRow AmountG{*this, {.Parameter = "AmountG", .Scale = NumberScale::PercentChange()}};
    NumberRow AmountB{*this, {.Parameter = "AmountB", .Scale = NumberScale::PercentChange()}};
    ColorRow TargetColor{*this, "TargetColor"};
    SwitchRow ClampOutput{*this, "ClampOutput"};

    bool ShowRgbChannels() const { return SaturationTarget.Value() == SaturationEffectDataTarget::RgbChannels; }
    bool ShowColorPicker() const { return SaturationTarget.Value() == SaturationEffectDataTarget::GivenColor; }
};

} // namespace Vistaloom
