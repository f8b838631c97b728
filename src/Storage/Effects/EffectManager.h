// The editor of the chain that a window shows: the chain of its visible file, with that file's colour options, card
// states, asset handle, and the links of its groups to the saved groups they came from. It owns no file's chain for
// good; the window's current-effects manager moves each file's into and out of it. Interface thread.
#pragma once

#include "Storage/Effects/EffectChainAssetLoader.h"
#include "Storage/Effects/EffectRelatedDataForFile.h"
#include "Storage/Effects/EffectsExtraState.h"

#include <QObject>

#include <unordered_map>

namespace Vistaloom {

struct CombinedExtraEffectData;
class GroupedEffectData;

/// A group of the chain and the saved group that it was made from.
struct GroupedSavedEffectDataAssociation {
    GroupedSavedEffectDataPtr SavedEffectData;
    GroupedSavedEffectDataSource SavedEffectDataSource;
    std::shared_ptr<GroupedEffectData> EffectData;
};

class EffectManager : public QObject {
    Q_OBJECT

public:
    using Associations = std::unordered_map<const GroupedEffectData*, GroupedSavedEffectDataAssociation>;

    EffectManager();

    /// The chain was set for this file, if only to nothing.
    bool HasSetCombinedExtraEffectData = false;
    const std::shared_ptr<CombinedExtraEffectData>& Data() const { return data; }
    /// Nothing when `data` is the chain already. Otherwise `releaseAssetLoader` drops the handle, and the links are
    /// cleared (true), kept (false) or pruned to the groups that are still in the chain (unset).
    void SetData(std::shared_ptr<CombinedExtraEffectData> data, bool releaseAssetLoader,
                 std::optional<bool> clearAssociations);

    const EffectChainAssetLoaderPtr& AssetLoader() const { return assetLoader; }
    /// Takes a reference on the new handle before it lets go of the old one.
    void SetAssetLoader(EffectChainAssetLoaderPtr loader);

    /// Never replaced: other files' options are loaded into it.
    EffectRelatedDataForFile& EffectRelatedData() { return effectRelatedData; }
    const EffectRelatedDataForFile& EffectRelatedData() const { return effectRelatedData; }

    std::shared_ptr<EffectsExtraState> ExtraState;

    const Associations& AssociatedGroupedSavedEffects() const { return associations; }
    void AssociateGroupedSavedEffect(GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataSource source,
                                     std::shared_ptr<GroupedEffectData> group);
    void RemoveAssoicatedGroupedSavedEffect(const GroupedEffectData* group);
    void ClearAssociatedGroupedSavedEffects() { associations.clear(); }
    /// Keeps only the links of groups that are still in the chain.
    void CleanAssociatedGroupedSavedEffects();

Q_SIGNALS:
    void EffectRelatedDataChanged();

private:
    std::shared_ptr<CombinedExtraEffectData> data;
    EffectChainAssetLoaderPtr assetLoader;
    EffectRelatedDataForFile effectRelatedData;
    Associations associations;
};

/// What every holder of a handle does when it is given another: add first, then remove.
void ReplaceAssetLoaderReference(EffectChainAssetLoaderPtr& held, EffectChainAssetLoaderPtr loader);

} // namespace Vistaloom
