#include "Panels/Effects/ViewModels/Kinds/SaturationEffectViewModel.h"

namespace Vistaloom {

SaturationEffectViewModel::SaturationEffectViewModel(QObject* parent) : EffectViewModelOf(parent) {
    SaturationTarget.OnChosen = [this](const std::optional<SaturationEffectDataTarget>& previous) {
        using enum SaturationEffectDataTarget;
        if (previous == RgbChannels) {
            Amount.SetValue((AmountG.Value() + AmountR.Value() + AmountB.Value()) / 3);
        } else if (SaturationTarget.Value() == RgbChannels) {
            AmountR.SetValue(Amount.Value());
            AmountG.SetValue(Amount.Value());
            AmountB.SetValue(Amount.Value());
        }
    };
}

} // namespace Vistaloom
