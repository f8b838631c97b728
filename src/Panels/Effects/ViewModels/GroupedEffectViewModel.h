// The view model of a group's card: its name, and whether it can go back to the saved group it came from.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelBase.h"

namespace Vistaloom {

class GroupedEffectViewModel final : public EffectViewModelOf<GroupedEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    const QString& Name() const { return name; }
    void SetName(const QString& value);

    /// Set by the group's card from the saved group that the effect came from.
    bool CanResetToSavedVersion() const { return canResetToSavedVersion; }
    void SetCanResetToSavedVersion(bool value);
    bool ResetToSavedVersionIsEnabled() const { return resetToSavedVersionIsEnabled; }
    void SetResetToSavedVersionIsEnabled(bool value);

private:
    void Load(const GroupedEffectData& effect) override;
    void Update(GroupedEffectData& effect) override;

    QString name = QStringLiteral("");
    bool canResetToSavedVersion = false;
    bool resetToSavedVersionIsEnabled = false;
};

} // namespace Vistaloom
