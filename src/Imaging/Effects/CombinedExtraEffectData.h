// Everything that a file's edits consist of: its chain of effects and its override of the input colour space.
// Any level of it may be missing. It belongs to one thread at a time; renderers get an EffectSnapshot.
#pragma once

#include "Imaging/Color/ColorOptions.h"
#include "Imaging/Effects/GroupedEffectData.h"

#include <optional>

namespace Vistaloom {

struct EffectChainData {
    std::shared_ptr<GroupedEffectData> RootGroupedEffect;

    bool HasEffects() const { return RootGroupedEffect && !RootGroupedEffect->EffectList().empty(); }
    std::shared_ptr<EffectChainData> Clone() const;
    void Load(const EffectChainData& other);
    bool IsEqualTo(const EffectChainData& other) const;
};

struct ExtraProcessingEffectData {
    /// Takes the place of the file's own profile.
    std::optional<ImageFallbackColorSpaceWithExtra> OverrideInputColorSpace;
    /// In use while the override is Custom.
    EffectAssetFile OverrideInputColorProfileFile;

    /// `includeUnused` also counts a profile file that no override refers to.
    bool HasData(bool includeUnused) const {
        return OverrideInputColorSpace || (includeUnused && !OverrideInputColorProfileFile.IsEmpty());
    }
    std::vector<StorageFilePtr> GetAssetFiles() const;

    std::shared_ptr<ExtraProcessingEffectData> Clone() const {
        return std::make_shared<ExtraProcessingEffectData>(*this);
    }
    void Load(const ExtraProcessingEffectData& other) { *this = other; }
    bool IsEqualTo(const ExtraProcessingEffectData& other) const { return *this == other; }
    bool operator==(const ExtraProcessingEffectData&) const = default;
};

struct CombinedExtraEffectData {
    std::shared_ptr<Vistaloom::EffectChainData> EffectChainData;
    std::shared_ptr<ExtraProcessingEffectData> ExtraData;

    /// A chain whose root group holds the effects.
    static std::shared_ptr<CombinedExtraEffectData> FromEffects(std::vector<EffectDataPtr> effects);

    /// Null when the chain or its root is missing.
    GroupedEffectData* Root() const { return EffectChainData ? EffectChainData->RootGroupedEffect.get() : nullptr; }
    bool HasEffects(bool includeExtraData = true, bool includeExtraDataUnused = false) const;

    /// Every node of the copy is a new object with the same EffectInstanceId.
    std::shared_ptr<CombinedExtraEffectData> Clone() const;
    void Load(const CombinedExtraEffectData& other);
    bool IsEqualTo(const CombinedExtraEffectData& other) const;
};

} // namespace Vistaloom
