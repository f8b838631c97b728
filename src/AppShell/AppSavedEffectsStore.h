// The user's library of saved effects, as the windows' effects managers reach it. Interface thread.
#pragma once

#include "Workspace/Effects/SavedEffectsStore.h"

namespace Vistaloom {

class SavedEffectsManager;

class AppSavedEffectsStore : public SavedEffectsStore {
    Q_OBJECT

public:
    explicit AppSavedEffectsStore(SavedEffectsManager& library);

    bool HasDataLoaded() const override;
    Task<> EnsureDataLoaded() override;
    GroupedSavedEffectDataPtr FindSavedEffectByName(const QString& name) const override;
    QString NameOf(const GroupedSavedEffectData& saved) const override;
    bool IsEqualToEffectData(const GroupedSavedEffectData& saved, const IEffectData& effect) const override;
    Task<EffectDataPtr> CreateEffectData(GroupedSavedEffectDataPtr saved, CancellationToken cancellation) override;

private:
    SavedEffectsManager& library;
};

} // namespace Vistaloom
