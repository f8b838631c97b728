/*
 * Fills in the effect part of a file's render options from the effects manager. `Apply` and
 * `CurrentSnapshot` both go through `SnapshotFor`, which finds the chain and reuses its cached
 * snapshot while chain, edit count and assets are unchanged.
 */
#include "Workspace/Effects/EffectViewOptions.h"

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"

namespace Vistaloom {

EffectSnapshotPtr EffectViewOptions::CurrentSnapshot() const {
    return SnapshotFor(effects.CurrentlyVisibleFile().get());
}

EffectSnapshotPtr EffectViewOptions::SnapshotFor(const CustomFile* file) const {
    if (!file)
        return nullptr;
    WorkspaceCurrentEffectsManager::LoadedChain loaded;
    // The visible file's chain is live in the manager; what the file has saved may lag behind.
    if (file != effects.CurrentlyVisibleFile().get())
        loaded = effects.GetChainIfLoaded(file);
    else if (effects.CurrentlyVisibleMediaSupportsEffects())
        loaded = {effects.EffectManager().Data(), effects.EffectManager().AssetLoader()};
    if (!loaded.Chain)
        return nullptr;

    // The map is keyed by address, which a new chain may inherit from a dead one.
    std::erase_if(snapshots, [](const auto& entry) { return entry.second.Chain.expired(); });
    EffectAssets assets = loaded.AssetLoader ? loaded.AssetLoader->Assets() : EffectAssets();
    Entry& entry = snapshots[loaded.Chain.get()];
    // Chains are edited in place, so the pointer alone shows no change. The count is the
    // manager's: going from 4 to 5 makes each entry stale, whichever chain was edited.
    if (entry.Chain.lock() != loaded.Chain || entry.EditCount != effects.EditCount() ||
        entry.Assets.ByKey != assets.ByKey) {
        EffectSnapshotPtr snapshot = EffectSnapshot::Take(loaded.Chain.get(), assets);
        entry = {loaded.Chain, std::move(assets), effects.EditCount(), std::move(snapshot)};
    }
    return entry.Snapshot;
}

void EffectViewOptions::Apply(const CustomFile* file, ImageCanvasProcessingOptions& options) const {
    if (!file)
        return;
    options.Effects = SnapshotFor(file);
    options.AreEffectsEnabled = effects.AreEffectsVisible();
    const EffectRelatedDataForFile* related = file == effects.CurrentlyVisibleFile().get()
                                                  ? &effects.EffectManager().EffectRelatedData()
                                                  : effects.GetEffectRelatedDataIfLoaded(file);
    if (!related)
        return;
    const EffectRelatedValues& values = related->Values();
    options.DisableInputColorTransform = values.DisableInputColorTransform.value_or(options.DisableInputColorTransform);
    options.DisableOutputColorTransform =
        values.DisableOutputColorTransformForDisplay.value_or(options.DisableOutputColorTransform);
    options.DisableHdrDisplayOutput = values.DisableHdrDisplayOutput.value_or(options.DisableHdrDisplayOutput);
    // Unlike the choices around them, these two overrides are copied even when empty.
    options.HdrToneMappingForInputOverride = values.HdrToneMappingForInput;
    options.HdrToneMappingForOutputOverride = values.HdrToneMappingForDisplayOutput;
    options.HdrToneMappingPrecision = values.HdrToneMappingPrecision.value_or(options.HdrToneMappingPrecision);
}

} // namespace Vistaloom
