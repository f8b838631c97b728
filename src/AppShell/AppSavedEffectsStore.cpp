/*
 * Presents one SavedEffectsManager through the SavedEffectsStore interface, keeping no copy of its
 * effects: lookups and loading go straight to the library, and its change signals are sent on as
 * this store's own. The library is held by reference, so it must outlive this object and its
 * running tasks.
 */
#include "AppShell/AppSavedEffectsStore.h"

#include "Storage/SavedEffects/SavedEffectsManager.h"

namespace Vistaloom {

AppSavedEffectsStore::AppSavedEffectsStore(SavedEffectsManager& library)
    : SavedEffectsStore(&library), library(library) {
    connect(&library, &SavedEffectsManager::SavedEffectListChanged, this, &SavedEffectsStore::SavedEffectListChanged);
    connect(&library, &SavedEffectsManager::SavedEffectReplaced, this,
            [this](const GroupedSavedEffectPtr& group, const GroupedSavedEffectPtr& replaced) {
                Q_EMIT SavedEffectReplaced(group, replaced);
            });
    connect(&library, &JsonStore::IsSavingBlockedChanged, this,
            &SavedEffectsStore::IsSavingBlockedByDataLoadErrorChanged);
}

bool AppSavedEffectsStore::HasDataLoaded() const {
    return library.HasLoaded();
}

Task<> AppSavedEffectsStore::EnsureDataLoaded() {
    co_await library.EnsureLoaded();
}

GroupedSavedEffectDataPtr AppSavedEffectsStore::FindSavedEffectByName(const QString& name) const {
    return library.FindSavedEffectByName(name);
}

QString AppSavedEffectsStore::NameOf(const GroupedSavedEffectData& saved) const {
    return saved.Name;
}

bool AppSavedEffectsStore::IsEqualToEffectData(const GroupedSavedEffectData& saved, const IEffectData& effect) const {
    return saved.IsEqualToEffectData(effect);
}

// The group is taken by value, so the coroutine's frame holds it while the creation is awaited,
// even if the caller lets go of it.
Task<EffectDataPtr> AppSavedEffectsStore::CreateEffectData(GroupedSavedEffectDataPtr saved,
                                                           CancellationToken cancellation) {
    // A null group gives null effect data, without asking the library for its item getter.
    if (!saved)
        co_return nullptr;
    const auto made = co_await saved->CreateEffectData(&library.StorageItemGetter(), std::move(cancellation));
    // Callers get the effect data alone; the rest of the result ends here.
    co_return made.EffectData;
}

} // namespace Vistaloom
