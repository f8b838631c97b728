// The add-noise editor: strength, grain size (uniform or per axis, on sliders in percent of the default grain, with a
// large scale that reaches twenty times as far), detail, blur and the seed.
#pragma once

#include "Imaging/Effects/BuiltIn/AddNoiseEffectData.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"
#include "Panels/Effects/ViewModels/Rows/UniformPairRow.h"

namespace Vistaloom {

class AddNoiseEffectViewModel final : public EffectViewModelOf<AddNoiseEffectData> {
public:
    static constexpr EffectNonUniformSliderMapping NoiseSizeSliderMapping{0, 200, 400, 4000};
    static constexpr double NoiseSliderScaleMaxValue = NoiseSizeSliderMapping.MaxValueUnmapped;
    static constexpr double NoiseSeedSliderMaxValue = 100;
    static constexpr double LargeScaleFactor = 20;
    static constexpr double NoiseBlurRadiusSliderMaxValue = std::min(AddNoiseEffectData::MaxNoiseBlurRadius, 30.0);

    using EffectViewModelOf::EffectViewModelOf;

    SwitchRow Grayscale{*this, "Grayscale"};
    NumberRow Intensity{*this, {.Parameter = "Intensity", .Scale = NumberScale::Percent()}};
    UniformPairRow NoiseSize{*this, {.Parameter = "NoiseSize", .Min = 0, .Max = 1000000, .SliderPattern = u"0.##"}};
    NumberRow Detail{*this, {.Parameter = "Detail", .Scale = NumberScale::Percent()}};
    NumberRow NoiseBlurRadius{*this, {.Parameter = "NoiseBlurRadius"}};
    NumberRow NoiseSeed{
        *this, {.Parameter = "NoiseSeed", .Pattern = u"0", .SliderPattern = u"0", .Kind = NumberRowKind::Seed}};
    SwitchRow ClampInput{*this, "ClampInput"};

    /// The sliders' reach; changing it moves no size.
    bool NoiseSizeLargeScale() const { return isLargeScale; }
    void SetNoiseSizeLargeScale(bool value);

    /// A slider position for one of NoiseSize's three numbers, in percent of the default grain.
    double SliderValue(const NumberRow& size) const;
    void SetSliderValue(NumberRow& size, double position);

private:
    void Load(const AddNoiseEffectData& effect) override;

    bool isLargeScale = false;
    bool isLargeScaleChosen = false;
};

} // namespace Vistaloom
