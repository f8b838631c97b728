// The posterize editor: the number of levels of each channel, or one number for all three. Counts may be typed with
// a fraction; what is written is rounded half to even.
#pragma once

#include "Imaging/Effects/BuiltIn/PosterizeEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

#include <array>

namespace Vistaloom {

class PosterizeEffectViewModel final : public EffectViewModelOf<PosterizeEffectData> {
public:
    static constexpr double MinValueCountSliderValue = PosterizeEffectData::MinValueCount;
    /// The slider stops at 32 levels; typed counts go up to the limit.
    static constexpr double MaxValueCountSliderValue = std::min(32, PosterizeEffectData::MaxValueCount);

    explicit PosterizeEffectViewModel(QObject* parent = nullptr);

    /// The rounded mean, within the limits.
    static double GetUniformValueCountFromChannels(double red, double green, double blue);

    SwitchRow UniformRgb{*this, "UniformRgb", Unlisted};
    NumberRow UniformValueCount{*this, Count("RedValueCount"), Unlisted};
    NumberRow RedValueCount{*this, Count("RedValueCount"), Unlisted};
    NumberRow GreenValueCount{*this, Count("GreenValueCount"), Unlisted};
    NumberRow BlueValueCount{*this, Count("BlueValueCount"), Unlisted};
    ChoiceRow<CustomEffectColorSpaceGamma> EffectColorSpaceGamma{
        *this, "EffectColorSpaceGamma", EffectViewModelCommon::GetCustomEffectColorSpaceGammaItemList()};

    /// The uniform count of the default's channels.
    void ResetUniformValueCount();

private:
    static NumberRowSpec Count(std::string_view parameter) {
        return {.Parameter = parameter, .Pattern = u"0", .SliderPattern = u"0", .Kind = NumberRowKind::Count};
    }
    std::array<NumberRow*, 3> Channels() { return {&RedValueCount, &GreenValueCount, &BlueValueCount}; }

    void Load(const PosterizeEffectData& effect) override;
    void Update(PosterizeEffectData& effect) override;

    /// What the effect held, written back while no count has been edited since.
    std::array<std::int32_t, 3> loadedCounts{};
    bool isEdited = false;
};

} // namespace Vistaloom
