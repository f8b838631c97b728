/*
 * Converts grain sizes to slider positions and back, and decides which reach the sliders have.
 * Load picks the large scale for a grain beyond the normal reach, unless a scale was set before,
 * by the user or by an earlier load.
 */
#include "Panels/Effects/ViewModels/Kinds/AddNoiseEffectViewModel.h"

namespace Vistaloom {

void AddNoiseEffectViewModel::SetNoiseSizeLargeScale(bool value) {
    if (value == isLargeScale)
        return;
    isLargeScale = value;
    isLargeScaleChosen = true;
    NotifyChanged();
}

double AddNoiseEffectViewModel::SliderValue(const NumberRow& size) const {
    const double factor = isLargeScale ? LargeScaleFactor : 1;
    // On the large scale, a grain of 20 times the default gives 20 * 100 / 20 = 100 before
    // Unmapped. The floor of 1e-6 prevents a division by zero.
    return NoiseSizeSliderMapping.Unmapped(size.Value() / std::max(1e-6, size.DefaultValue()) * 100 / factor);
}

void AddNoiseEffectViewModel::SetSliderValue(NumberRow& size, double position) {
    const double factor = isLargeScale ? LargeScaleFactor : 1;
    size.SetValue(size.DefaultValue() / 100 * NoiseSizeSliderMapping.Mapped(position) * factor, true);
}

void AddNoiseEffectViewModel::Load(const AddNoiseEffectData& effect) {
    if (isLargeScaleChosen)
        return;
    const Size defaults = DefaultEffectData().NoiseSize;
    const double larger = std::max(effect.NoiseSize.Width, effect.NoiseSize.Height);
    const bool large = larger > std::min(defaults.Width, defaults.Height) * NoiseSliderScaleMaxValue / 100;
    if (large != isLargeScale)
        SetNoiseSizeLargeScale(large);
}

} // namespace Vistaloom
