// The white level editor's ratio X / Y, whose slider sets X with Y at 1, and the gamma it works under.
#pragma once

#include "Imaging/Effects/BuiltIn/WhiteLevelScaleEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class WhiteLevelScaleEffectViewModel final : public EffectViewModelOf<WhiteLevelScaleEffectData> {
public:
    static constexpr EffectNonUniformSliderMapping AmountSliderMapping{0, 2, 3, 10};
    static constexpr double AmountSliderMaxValue = AmountSliderMapping.MaxValueUnmapped;

    using EffectViewModelOf::EffectViewModelOf;

    NumberRow AmountX{*this, {.Parameter = "AmountRatio", .Part = 0, .SliderPattern = u"0.###"}};
    NumberRow AmountY{*this, {.Parameter = "AmountRatio", .Part = 1, .SliderPattern = u"0.###"}};
    SwitchRow ClampOutput{*this, "ClampOutput"};
    ChoiceRow<CustomEffectColorSpaceGamma> EffectColorSpaceGamma{
        *this, "EffectColorSpaceGamma", EffectViewModelCommon::GetCustomEffectColorSpaceGammaItemList()};

    bool AmountResetIsEnabled() const { return AmountX.ResetIsEnabled() || AmountY.ResetIsEnabled(); }
    void ResetAmount() {
        const auto block = BlockOnEffectUpdated();
        AmountX.Reset();
        AmountY.Reset();
    }

    double AmountSliderValue() const {
        return AmountSliderMapping.Unmapped(AmountX.Value() / std::max<double>(AmountY.Value(), AmountY.Minimum()));
    }
    /// Leaves the ratio as (value, 1).
    void SetAmountSliderValue(double position) {
        const auto block = BlockOnEffectUpdated();
        AmountX.SetValue(AmountSliderMapping.Mapped(position), true);
        AmountY.SetValue(1, true);
    }
};

} // namespace Vistaloom
