// An on/off parameter of an effect.
#pragma once

#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class SwitchRow : public EffectViewModelRow {
public:
    SwitchRow(EffectViewModelBase& owner, std::string_view parameterName, Listing listing = Listed);

    bool Value() const { return value; }
    void SetValue(bool newValue);
    /// Stores without running OnEdited, as a load does.
    void LoadValue(bool newValue);

    /// A kind's interlock, run after a change and before EffectUpdated.
    std::function<void()> OnEdited;

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override;

private:
    const EffectParameter& parameter;
    bool value = false;
};

} // namespace Vistaloom
