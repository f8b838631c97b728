// The clamp editor: a range for each channel, or one for red, green and blue together, shown on the 0 to 255 scale
// or, for ranges beyond 0 to 1, on the effect's own.
#pragma once

#include "Imaging/Effects/BuiltIn/ClampEffectData.h"
#include "Panels/Effects/ViewModels/Rows/RangeRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

#include <array>

namespace Vistaloom {

class ClampEffectViewModel final : public EffectViewModelOf<ClampEffectData> {
public:
    static constexpr EffectNonUniformSliderMapping HdrSliderMapping{-0.5, 1, 2, 100};

    explicit ClampEffectViewModel(QObject* parent = nullptr);

    SwitchRow UniformRgb{*this, "UniformRgb"};
    /// Stands for red, green and blue while UniformRgb is on.
    RangeRow ClampUniform{*this, Range("ClampRedStart", "ClampRedEnd"), Unlisted};
    RangeRow ClampRed{*this, Range("ClampRedStart", "ClampRedEnd"), Unlisted};
    RangeRow ClampGreen{*this, Range("ClampGreenStart", "ClampGreenEnd"), Unlisted};
    RangeRow ClampBlue{*this, Range("ClampBlueStart", "ClampBlueEnd"), Unlisted};
    RangeRow ClampAlpha{*this, Range("ClampAlphaStart", "ClampAlphaEnd"), Unlisted};

    /// The effect's own scale, in place of 0 to 255.
    bool IsHdrRangeMode() const { return isHdrRangeMode; }
    void SetIsHdrRangeMode(bool value);
    double EffectToViewModelScaleFactor() const { return isHdrRangeMode ? 1 : 255; }
    double MinClampSliderValue() const { return isHdrRangeMode ? HdrSliderMapping.MinValue : 0; }
    double MaxClampSliderValue() const { return isHdrRangeMode ? HdrSliderMapping.MaxValueUnmapped : 255; }
    double ClampSliderStepFrequency() const { return isHdrRangeMode ? 0.001 : 0.1; }

    /// The mean of the red, green and blue starts, or ends.
    double GetUniformClampStartFromChannels() const;
    double GetUniformClampEndFromChannels() const;

private:
    static RangeRowSpec Range(std::string_view start, std::string_view end) {
        return {.Start = start, .End = end, .Factor = 255, .SliderPattern = u"0.#"};
    }
    std::array<RangeRow*, 5> Ranges() { return {&ClampUniform, &ClampRed, &ClampGreen, &ClampBlue, &ClampAlpha}; }

    void Load(const ClampEffectData& effect) override;
    void Update(ClampEffectData& effect) override;

    bool isHdrRangeMode = false;
    bool isRangeModeChosen = false;
};

} // namespace Vistaloom
