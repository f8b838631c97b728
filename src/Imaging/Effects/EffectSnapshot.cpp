/*
 * Holds a chain of effects together with its loaded assets and answers questions about them. The
 * constructor loads and repairs the data before anyone else can see the snapshot, and afterwards
 * access is through const members, so readers need no lock.
 */
#include "Imaging/Effects/EffectSnapshot.h"

namespace Vistaloom {

namespace {

// A group counts when it applies to the target itself and at least one child, at any depth, is
// active. An empty group is therefore inactive.
bool IsActive(const IEffectData& effect, EffectProcessingTarget target) {
    const auto isActive = [target](const EffectDataPtr& child) { return IsActive(*child, target); };
    return effect.AppliesTo(target) &&
           (!dynamic_cast<const GroupedEffectData*>(&effect) || std::ranges::any_of(effect.GetChildren(), isActive));
}

} // namespace

EffectSnapshotPtr EffectSnapshot::Take(const CombinedExtraEffectData* data, EffectAssets assets) {
    return data && data->HasEffects() ? std::make_shared<EffectSnapshot>(*data, std::move(assets)) : nullptr;
}

EffectSnapshot::EffectSnapshot(const CombinedExtraEffectData& original, EffectAssets assets)
    : assets(std::move(assets)) {
    data.Load(original);
    if (auto* root = data.Root())
        root->ForEachNode([](IEffectData& node) { node.EnsureValidValues(); });
}

bool EffectSnapshot::HasActiveEffects(EffectProcessingTarget target) const {
    return Root() && IsActive(*Root(), target);
}

std::optional<ImageFallbackColorSpaceWithExtra> EffectSnapshot::OverrideInputColorSpace() const {
    // Without extra data there is no override, just as when the override itself is unset.
    return data.ExtraData ? data.ExtraData->OverrideInputColorSpace : std::nullopt;
}

ColorProfilePtr EffectSnapshot::OverrideInputColorProfile() const {
    return data.ExtraData ? assets.Profile(data.ExtraData->OverrideInputColorProfileFile) : nullptr;
}

} // namespace Vistaloom
