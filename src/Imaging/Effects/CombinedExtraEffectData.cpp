/*
 * Copies and compares the tree of edits level by level, where any level may be null. Clone makes
 * an empty object and calls Load, which clones the parts below, so the copy shares none of these
 * nodes with its source. CloneIfPresent and AreEqual take care of missing parts for both levels.
 */
#include "Imaging/Effects/CombinedExtraEffectData.h"

namespace Vistaloom {

namespace {

template <class T>
std::shared_ptr<T> CloneIfPresent(const std::shared_ptr<T>& part) {
    // The cast lets Clone return a pointer to a base type. It is unchecked, so Clone must really
    // produce a T.
    return part ? std::static_pointer_cast<T>(part->Clone()) : nullptr;
}

// Two missing parts are equal, and a missing one differs from a present one, even from an empty
// one.
template <class T>
bool AreEqual(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    return a && b ? a->IsEqualTo(*b) : a == b;
}

} // namespace

std::shared_ptr<EffectChainData> EffectChainData::Clone() const {
    auto copy = std::make_shared<EffectChainData>();
    copy->Load(*this);
    return copy;
}

void EffectChainData::Load(const EffectChainData& other) {
    RootGroupedEffect = CloneIfPresent(other.RootGroupedEffect);
}

bool EffectChainData::IsEqualTo(const EffectChainData& other) const {
    return AreEqual(RootGroupedEffect, other.RootGroupedEffect);
}

// The file is listed whether or not the override refers to it.
std::vector<StorageFilePtr> ExtraProcessingEffectData::GetAssetFiles() const {
    if (!OverrideInputColorProfileFile.File)
        return {};
    return {OverrideInputColorProfileFile.File};
}

std::shared_ptr<CombinedExtraEffectData> CombinedExtraEffectData::FromEffects(std::vector<EffectDataPtr> effects) {
    auto data = std::make_shared<CombinedExtraEffectData>();
    // The root has to exist before the next line, because Root() returns null without it.
    data->EffectChainData = std::make_shared<Vistaloom::EffectChainData>(std::make_shared<GroupedEffectData>());
    data->Root()->SetEffectList(std::move(effects));
    return data;
}

// An empty root group does not count. The last flag matters only together with includeExtraData:
// (false, true) still ignores ExtraData.
bool CombinedExtraEffectData::HasEffects(bool includeExtraData, bool includeExtraDataUnused) const {
    return (EffectChainData && EffectChainData->HasEffects()) ||
           (includeExtraData && ExtraData && ExtraData->HasData(includeExtraDataUnused));
}

std::shared_ptr<CombinedExtraEffectData> CombinedExtraEffectData::Clone() const {
    auto copy = std::make_shared<CombinedExtraEffectData>();
    copy->Load(*this);
    return copy;
}

void CombinedExtraEffectData::Load(const CombinedExtraEffectData& other) {
    EffectChainData = CloneIfPresent(other.EffectChainData);
    ExtraData = CloneIfPresent(other.ExtraData);
}

bool CombinedExtraEffectData::IsEqualTo(const CombinedExtraEffectData& other) const {
    return AreEqual(EffectChainData, other.EffectChainData) && AreEqual(ExtraData, other.ExtraData);
}

} // namespace Vistaloom
