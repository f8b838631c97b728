/*
 * Edits the three colour counts either separately or through one shared count, depending on the
 * uniform switch. Load derives the shared count from the channels' average and keeps the original
 * counts aside. Any edit of the switch or a count sets a flag, and Update writes the original
 * counts until that flag is set.
 */
#include "Panels/Effects/ViewModels/Kinds/PosterizeEffectViewModel.h"

namespace Vistaloom {

PosterizeEffectViewModel::PosterizeEffectViewModel(QObject* parent) : EffectViewModelOf(parent) {
    EffectColorSpaceGamma.Choose(CustomEffectColorSpaceGamma::Default);
    // Switching on averages the channels, so 4, 6 and 9 give 6.33 and then 6, within the allowed
    // range. Switching off starts the channels from the shared count. Either way all four rows end
    // up equal.
    UniformRgb.OnEdited = [this] {
        const double count = UniformRgb.Value()
                                 ? GetUniformValueCountFromChannels(RedValueCount.Value(), GreenValueCount.Value(),
                                                                    BlueValueCount.Value())
                                 : UniformValueCount.Value();
        UniformValueCount.SetValue(count);
        for (NumberRow* channel : Channels())
            channel->SetValue(count);
        isEdited = true;
    };
    for (NumberRow* count : {&UniformValueCount, &RedValueCount, &GreenValueCount, &BlueValueCount})
        count->OnEdited = [this] { isEdited = true; };
}

double PosterizeEffectViewModel::GetUniformValueCountFromChannels(double red, double green, double blue) {
    return std::clamp(std::nearbyint((red + green + blue) / 3), double(PosterizeEffectData::MinValueCount),
                      double(PosterizeEffectData::MaxValueCount));
}

// Derives the shared default from the channel defaults, as the effect stores no shared count.
void PosterizeEffectViewModel::ResetUniformValueCount() {
    const auto& defaults = DefaultEffectData();
    UniformValueCount.SetValue(
        GetUniformValueCountFromChannels(defaults.RedValueCount, defaults.GreenValueCount, defaults.BlueValueCount));
}

void PosterizeEffectViewModel::Load(const PosterizeEffectData& effect) {
    UniformRgb.LoadValue(effect.UniformRgb);
    loadedCounts = {effect.RedValueCount, effect.GreenValueCount, effect.BlueValueCount};
    const double uniform =
        GetUniformValueCountFromChannels(effect.RedValueCount, effect.GreenValueCount, effect.BlueValueCount);
    UniformValueCount.LoadNumber(uniform);
    // In uniform mode the rows show the average even where the stored counts differ; loadedCounts
    // still holds the real ones.
    for (std::size_t i = 0; i < 3; ++i)
        Channels()[i]->LoadNumber(effect.UniformRgb ? uniform : loadedCounts[i]);
    isEdited = false;
}

// In uniform mode an edit writes the shared count to all three channels.
void PosterizeEffectViewModel::Update(PosterizeEffectData& effect) {
    effect.UniformRgb = UniformRgb.Value();
    std::array<std::int32_t, 3> counts = loadedCounts;
    if (isEdited)
        for (std::size_t i = 0; i < 3; ++i)
            counts[i] = static_cast<std::int32_t>(UniformRgb.Value() ? UniformValueCount.EffectNumber()
                                                                     : Channels()[i]->EffectNumber());
    effect.RedValueCount = counts[0];
    effect.GreenValueCount = counts[1];
    effect.BlueValueCount = counts[2];
}

} // namespace Vistaloom
