#include "Storage/Effects/EffectManager.h"

#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Storage/Effects/EffectDataTreeHelper.h"

namespace Vistaloom {

void ReplaceAssetLoaderReference(EffectChainAssetLoaderPtr& held, EffectChainAssetLoaderPtr loader) {
    if (loader == held)
        return;
    // A handle that is set again through another holder must not reach zero on the way.
    if (loader)
        loader->AddReference();
    if (held)
        held->RemoveReference();
    held = std::move(loader);
}

EffectManager::EffectManager() {
    effectRelatedData.EffectRelatedDataChanged = [this] { Q_EMIT EffectRelatedDataChanged(); };
}

void EffectManager::SetData(std::shared_ptr<CombinedExtraEffectData> newData, bool releaseAssetLoader,
                            std::optional<bool> clearAssociations) {
    if (newData == data)
        return;
    data = std::move(newData);
    HasSetCombinedExtraEffectData = true;
    if (releaseAssetLoader && assetLoader)
        std::exchange(assetLoader, nullptr)->RemoveReference();
    if (!clearAssociations)
        CleanAssociatedGroupedSavedEffects();
    else if (*clearAssociations)
        associations.clear();
}

void EffectManager::SetAssetLoader(EffectChainAssetLoaderPtr loader) {
    ReplaceAssetLoaderReference(assetLoader, std::move(loader));
}

void EffectManager::AssociateGroupedSavedEffect(GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataSource source,
                                                std::shared_ptr<GroupedEffectData> group) {
    if (!saved || !group)
        return;
    const GroupedEffectData* key = group.get();
    associations.insert_or_assign(key, GroupedSavedEffectDataAssociation{std::move(saved), source, std::move(group)});
}

void EffectManager::RemoveAssoicatedGroupedSavedEffect(const GroupedEffectData* group) {
    associations.erase(group);
}

void EffectManager::CleanAssociatedGroupedSavedEffects() {
    if (associations.empty())
        return;
    const GroupedEffectData* root = data ? data->Root() : nullptr;
    if (!root) {
        associations.clear();
        return;
    }
    const EffectDataSet inTree = *EffectDataTreeHelper::GetEffectDescendants(root, true);
    std::erase_if(associations, [&](const auto& entry) { return !inTree.contains(entry.first); });
}

} // namespace Vistaloom
