#include "Panels/Effects/ViewModels/Rows/ColorProfileSideRow.h"

namespace Vistaloom {

ColorProfileSideRow::ColorProfileSideRow(EffectViewModelBase& owner, std::string_view side, Options<Space> spaces)
    : EffectViewModelRow(owner),
      ColorSpace(owner, RequireParameter(owner.Descriptor(), std::string(side) + "ColorSpace").Name, std::move(spaces),
                 Unlisted),
      ColorProfileFile(owner, RequireParameter(owner.Descriptor(), std::string(side) + "ColorProfileFile").Name,
                       Unlisted) {
    ColorSpace.OnChosen = [this](const std::optional<Space>&) {
        if (!IsCustomSelected())
            ColorProfileFile.Clear();
    };
    ColorSpace.AssetsChanged = [this] { return IsCustomSelected(); };
}

bool ColorProfileSideRow::IsCustomSelected() const {
    return ColorSpace.EffectiveValue().Option == ColorManagementRelatedEffectColorSpace::Custom;
}

void ColorProfileSideRow::Load(const IEffectData& effect) {
    ColorSpace.Load(effect);
    ColorProfileFile.Load(effect);
}

void ColorProfileSideRow::Write(IEffectData& effect) const {
    ColorSpace.Write(effect);
    ColorProfileFile.Write(effect);
}

BlackPointCompensationRow::BlackPointCompensationRow(EffectViewModelBase& owner)
    : EffectViewModelRow(owner),
      Value(owner, {.Parameter = "BlackPointCompensation", .Scale = NumberScale::Percent(), .Min = 0, .Max = 100},
            Unlisted) {}

double BlackPointCompensationRow::MaxValue() const {
    return imposeLimit ? 100 : std::min(2.0, Value.Parameter().Max) * 100;
}

void BlackPointCompensationRow::SetImposeLimit(bool value) {
    if (value == imposeLimit)
        return;
    imposeLimit = value;
    Value.SetLimits(0, MaxValue());
    if (value && Value.Value() > 100)
        Value.SetValue(100);
    NotifyChanged();
}

void BlackPointCompensationRow::Load(const IEffectData& effect) {
    const double number = std::get<double>(Value.Parameter().Get(effect));
    const bool isSameEffect = lastEffectInstanceId == effect.EffectInstanceId;
    if (!isSameEffect && number <= 1)
        SetImposeLimit(true);
    else if (number > 1)
        SetImposeLimit(false);
    Value.Load(effect);
    lastEffectInstanceId = effect.EffectInstanceId;
}

} // namespace Vistaloom
