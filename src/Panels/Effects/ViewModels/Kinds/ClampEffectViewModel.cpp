/*
 * Edits the clamp limits either per channel or as one range for red, green and blue, on a 0 to 255
 * scale or on the effect's own. Loading fills the channel ranges and sets the uniform range to
 * their mean; writing stores the channels and then lets an edited uniform range override the three
 * colours. Loaded limits outside 0 to 1 switch to the effect's own scale, unless a scale was
 * already settled.
 */
#include "Panels/Effects/ViewModels/Kinds/ClampEffectViewModel.h"

namespace Vistaloom {

ClampEffectViewModel::ClampEffectViewModel(QObject* parent) : EffectViewModelOf(parent) {
    // Switching on gives all four ranges the channels' mean: starts of 0, 30 and 60 become 30.
    // Switching off hands the uniform range to each channel. Alpha is left out both ways.
    UniformRgb.OnEdited = [this] {
        const double start = UniformRgb.Value() ? GetUniformClampStartFromChannels() : ClampUniform.Start();
        const double end = UniformRgb.Value() ? GetUniformClampEndFromChannels() : ClampUniform.End();
        for (RangeRow* range : {&ClampUniform, &ClampRed, &ClampGreen, &ClampBlue})
            range->SetRange(start, end);
    };
}

double ClampEffectViewModel::GetUniformClampStartFromChannels() const {
    return (ClampRed.Start() + ClampGreen.Start() + ClampBlue.Start()) / 3;
}

double ClampEffectViewModel::GetUniformClampEndFromChannels() const {
    return (ClampRed.End() + ClampGreen.End() + ClampBlue.End()) / 3;
}

void ClampEffectViewModel::SetIsHdrRangeMode(bool value) {
    if (value == isHdrRangeMode)
        return;
    const auto block = BlockOnEffectUpdated();
    // From here on Load leaves the scale alone.
    isRangeModeChosen = true;
    const double ratio = value ? 1.0 / 255 : 255.0;
    isHdrRangeMode = value;
    for (RangeRow* range : Ranges()) {
        // Read before SetScale, while the numbers are still on the old scale: 51 becomes 0.2, and
        // 0.2 becomes 51 on the way back.
        const double start = range->Start() * ratio, end = range->End() * ratio;
        if (value)
            range->SetScale(1, u"0.###", HdrSliderMapping);
        else
            range->SetScale(255, u"0.#", std::nullopt);
        // A range that was not edited shows its loaded numbers on the new scale and writes them back as they were,
        // unless the narrower scale has to limit them.
        const double effectStart = range->EffectStart(), effectEnd = range->EffectEnd();
        if (!range->IsTouched() && (value || (effectStart >= 0 && effectEnd <= 1))) {
            range->LoadNumbers(effectStart, effectEnd);
            continue;
        }
        // Going back to 0 to 255 cuts off what does not fit: an end of 1.5 becomes 382.5 and is
        // limited to 255.
        range->SetRange(value ? start : std::clamp(start, 0.0, 255.0), value ? end : std::clamp(end, 0.0, 255.0));
    }
    NotifyChanged();
    OnEffectUpdated();
}

void ClampEffectViewModel::Load(const ClampEffectData& effect) {
    const auto beyond = [](double start, double end) { return start < 0 || end > 1; };
    if (!isRangeModeChosen &&
        (beyond(effect.ClampRedStart, effect.ClampRedEnd) || beyond(effect.ClampGreenStart, effect.ClampGreenEnd) ||
         beyond(effect.ClampBlueStart, effect.ClampBlueEnd) || beyond(effect.ClampAlphaStart, effect.ClampAlphaEnd))) {
        isRangeModeChosen = true;
        isHdrRangeMode = true;
        for (RangeRow* range : Ranges())
            range->SetScale(1, u"0.###", HdrSliderMapping);
    }
    // The mean is taken of the effect's own numbers, which LoadNumbers expects on either scale.
    ClampUniform.LoadNumbers((effect.ClampRedStart + effect.ClampGreenStart + effect.ClampBlueStart) / 3,
                             (effect.ClampRedEnd + effect.ClampGreenEnd + effect.ClampBlueEnd) / 3);
    for (RangeRow* range : {&ClampRed, &ClampGreen, &ClampBlue, &ClampAlpha})
        range->Load(effect);
}

void ClampEffectViewModel::Update(ClampEffectData& effect) {
    for (RangeRow* range : {&ClampRed, &ClampGreen, &ClampBlue, &ClampAlpha})
        range->Write(effect);
    // The uniform range stands in for the channels once it has been edited.
    if (UniformRgb.Value() && ClampUniform.IsTouched()) {
        // Has to follow the channels' Write, which would otherwise put their own numbers back.
        // Alpha keeps what its range wrote.
        effect.ClampRedStart = effect.ClampGreenStart = effect.ClampBlueStart = ClampUniform.EffectStart();
        effect.ClampRedEnd = effect.ClampGreenEnd = effect.ClampBlueEnd = ClampUniform.EffectEnd();
    }
}

} // namespace Vistaloom
