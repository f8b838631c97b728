// The effect part of how a file is drawn in a window: its chain as a snapshot with its loaded assets, whether effects
// show, and the file's own colour choices. A snapshot is taken once per change of the chain or its assets, and is
// shared by every file that shows that chain, so that a pan reruns nothing and a step to a prepared neighbour finds
// its view ready. Interface thread.
#pragma once

#include "Imaging/Effects/EffectSnapshot.h"

#include <unordered_map>

namespace Vistaloom {

class CustomFile;
class WorkspaceCurrentEffectsManager;
struct ImageCanvasProcessingOptions;

class EffectViewOptions {
public:
    explicit EffectViewOptions(const WorkspaceCurrentEffectsManager& effects) : effects(effects) {}

    /// For the visible file or one that the window prepares; null gives nothing.
    void Apply(const CustomFile* file, ImageCanvasProcessingOptions& options) const;
    /// The shown chain's, or null.
    EffectSnapshotPtr CurrentSnapshot() const;

private:
    struct Entry {
        std::weak_ptr<const CombinedExtraEffectData> Chain;
        EffectAssets Assets;
        std::uint64_t EditCount = 0;
        EffectSnapshotPtr Snapshot;
    };

    EffectSnapshotPtr SnapshotFor(const CustomFile* file) const;

    const WorkspaceCurrentEffectsManager& effects;
    /// By chain.
    mutable std::unordered_map<const CombinedExtraEffectData*, Entry> snapshots;
};

} // namespace Vistaloom
