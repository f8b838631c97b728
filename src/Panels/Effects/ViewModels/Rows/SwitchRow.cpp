/*
 * Holds an on/off parameter and notifies listeners only when it flips. An edit also runs the
 * interlock and reports the effect as updated; a load does neither.
 */
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

SwitchRow::SwitchRow(EffectViewModelBase& owner, std::string_view parameterName, Listing listing)
    : EffectViewModelRow(owner, listing), parameter(RequireParameter(owner.Descriptor(), parameterName)) {}

void SwitchRow::SetValue(bool newValue) {
    if (newValue == value)
        return;
    value = newValue;
    NotifyChanged();
    // Lives until the method returns, so it spans OnEdited and this row's own report.
    const auto block = owner.BlockOnEffectUpdated();
    if (OnEdited)
        OnEdited();
    NotifyEffectUpdated();
}

void SwitchRow::LoadValue(bool newValue) {
    if (newValue == value)
        return;
    value = newValue;
    NotifyChanged();
}

void SwitchRow::Load(const IEffectData& effect) {
    LoadValue(std::get<bool>(parameter.Get(effect)));
}

void SwitchRow::Write(IEffectData& effect) const {
    parameter.Set(effect, value);
}

} // namespace Vistaloom
