// A file's edits as they were at one moment, with repaired values and the assets that had been loaded for them.
// It is what rendering options hold. Immutable; usable from any thread.
#pragma once

#include "Imaging/Effects/Assets/EffectAssets.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"

namespace Vistaloom {

class EffectSnapshot {
public:
    /// Call it on the thread that owns `data`. Null when there is no data or it holds no effects.
    /// An effect whose asset is missing does nothing, and such a mask layer covers nothing.
    static std::shared_ptr<const EffectSnapshot> Take(const CombinedExtraEffectData* data, EffectAssets assets = {});

    EffectSnapshot(const CombinedExtraEffectData& data, EffectAssets assets);

    /// Null without a chain.
    const GroupedEffectData* Root() const { return data.Root(); }
    const EffectAssets& Assets() const { return assets; }
    /// Whether any effect is switched on for the target.
    bool HasActiveEffects(EffectProcessingTarget target) const;

    std::optional<ImageFallbackColorSpaceWithExtra> OverrideInputColorSpace() const;
    /// The profile of a Custom override; null when it has not been loaded.
    ColorProfilePtr OverrideInputColorProfile() const;

private:
    CombinedExtraEffectData data;
    EffectAssets assets;
};

using EffectSnapshotPtr = std::shared_ptr<const EffectSnapshot>;

} // namespace Vistaloom
