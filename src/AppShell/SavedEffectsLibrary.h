// The windows' way to the user's library of saved effects: the store, as the workspace sees it.
#pragma once

#include "Workspace/Effects/SavedEffectsStore.h"

namespace Vistaloom {

class SavedEffectsManager;

class SavedEffectsLibrary final : public SavedEffectsStore {
    Q_OBJECT

public:
    explicit SavedEffectsLibrary(SavedEffectsManager& store);

    bool HasDataLoaded() const override;
    Task<> EnsureDataLoaded() override;
    GroupedSavedEffectDataPtr FindSavedEffectByName(const QString& name) const override;
    QString NameOf(const GroupedSavedEffectData& saved) const override;
    bool IsEqualToEffectData(const GroupedSavedEffectData& saved, const IEffectData& effect) const override;
    Task<EffectDataPtr> CreateEffectData(GroupedSavedEffectDataPtr saved, CancellationToken cancellation) override;

private:
    SavedEffectsManager& store;
};

} // namespace Vistaloom
