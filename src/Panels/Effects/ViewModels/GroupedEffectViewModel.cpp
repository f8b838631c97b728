/*
 * Carries a group's name between its effect data and its card. A new name is reported as an edit
 * of the effect, while the two reset flags only notify the card, since Update writes nothing but
 * the name.
 */
#include "Panels/Effects/ViewModels/GroupedEffectViewModel.h"

namespace Vistaloom {

void GroupedEffectViewModel::SetName(const QString& value) {
    if (value == name)
        return;
    // A null string is stored as an empty one, so name is never null.
    name = value.isNull() ? QStringLiteral("") : value;
    NotifyChanged();
    OnEffectUpdated();
}

void GroupedEffectViewModel::SetCanResetToSavedVersion(bool value) {
    if (value == canResetToSavedVersion)
        return;
    canResetToSavedVersion = value;
    NotifyChanged();
}

void GroupedEffectViewModel::SetResetToSavedVersionIsEnabled(bool value) {
    if (value == resetToSavedVersionIsEnabled)
        return;
    resetToSavedVersionIsEnabled = value;
    NotifyChanged();
}

void GroupedEffectViewModel::Load(const GroupedEffectData& effect) {
    SetName(effect.Name);
}

void GroupedEffectViewModel::Update(GroupedEffectData& effect) {
    effect.Name = name;
}

} // namespace Vistaloom
