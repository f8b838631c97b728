/*
 * Presents a SavedEffectsManager through the SavedEffectsStore interface, keeping no effects or
 * load state of its own. Queries and loading go straight to the manager, and its change signals
 * are emitted again as this object's own. The manager is held by reference, so it must outlive
 * this object and the tasks it returns.
 */
#include "AppShell/SavedEffectsLibrary.h"

#include "Storage/SavedEffects/SavedEffectsManager.h"

namespace Vistaloom {

SavedEffectsLibrary::SavedEffectsLibrary(SavedEffectsManager& store) : store(store) {
    connect(&store, &SavedEffectsManager::SavedEffectListChanged, this, &SavedEffectsStore::SavedEffectListChanged);
    connect(&store, &SavedEffectsManager::SavedEffectReplaced, this,
            [this](GroupedSavedEffectPtr group, GroupedSavedEffectPtr replaced) {
                Q_EMIT SavedEffectReplaced(std::move(group), std::move(replaced));
            });
    connect(&store, &JsonStore::IsSavingBlockedChanged, this,
            &SavedEffectsStore::IsSavingBlockedByDataLoadErrorChanged);
}

bool SavedEffectsLibrary::HasDataLoaded() const {
    return store.HasLoaded();
}

Task<> SavedEffectsLibrary::EnsureDataLoaded() {
    return store.EnsureLoaded();
}

GroupedSavedEffectDataPtr SavedEffectsLibrary::FindSavedEffectByName(const QString& name) const {
    return store.FindSavedEffectByName(name);
}

QString SavedEffectsLibrary::NameOf(const GroupedSavedEffectData& saved) const {
    return saved.Name;
}

bool SavedEffectsLibrary::IsEqualToEffectData(const GroupedSavedEffectData& saved, const IEffectData& effect) const {
    return saved.IsEqualToEffectData(effect);
}

Task<EffectDataPtr> SavedEffectsLibrary::CreateEffectData(GroupedSavedEffectDataPtr saved,
                                                          CancellationToken cancellation) {
    // A null entry yields a null effect, not an exception, so callers must check the result.
    if (!saved)
        co_return nullptr;
    // The by-value `saved` lives in the coroutine's frame, so this pointer is still held after the
    // suspension.
    const auto made = co_await saved->CreateEffectData(&store.StorageItemGetter(), std::move(cancellation));
    co_return made.EffectData;
}

} // namespace Vistaloom
