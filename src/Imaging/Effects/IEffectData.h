// A node of an effect tree: one effect or a group. Each kind adds its parameters as public members and lists them in
// its EffectDescriptor, which drives everything here. Nodes raise no events and belong to one thread at a time;
// renderers get an EffectSnapshot.
#pragma once

#include "Imaging/Effects/EffectAssetFile.h"
#include "Platform/Guid.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Vistaloom {

class IEffectData;
struct EffectDescriptor;
struct EffectMaskData;

using EffectDataPtr = std::shared_ptr<IEffectData>;

/// Whether an effect acts on exported and printed images, on the screen, or on both.
enum class EffectProcessingTarget { All = 0, Image = 1, Display = 2 };

class IEffectData {
public:
    /// Fresh for every new node, and kept by Clone.
    std::int64_t EffectInstanceId;
    bool IsEnabled = true;
    EffectProcessingTarget ProcessingTarget = EffectProcessingTarget::All;
    std::shared_ptr<EffectMaskData> EffectMask;

    IEffectData();
    IEffectData(const IEffectData&) = delete;
    IEffectData& operator=(const IEffectData&) = delete;
    virtual ~IEffectData() = default;

    virtual const EffectDescriptor& Descriptor() const = 0;
    Guid EffectTypeId() const;
    virtual std::span<const EffectDataPtr> GetChildren() const { return {}; }

    /// Holds for every kind: even a change of the working space can be masked.
    static constexpr bool CanHaveEffectMask() { return true; }
    /// The kind refers to files, or the node has a mask.
    bool CanHaveAssets(bool allowForChildren) const;
    /// The files of this node, its mask and all below it.
    std::vector<StorageFilePtr> GetAssetFiles() const;
    /// Is enabled and meant for the target.
    bool AppliesTo(EffectProcessingTarget target) const;

    /// Back to a new node of the kind, but for EffectInstanceId.
    void Reset();
    /// A copy that shares nothing that can change.
    EffectDataPtr Clone(bool includeMask = true) const;
    /// Takes everything but EffectInstanceId. A node of another kind is ignored.
    virtual void Load(const IEffectData& other, bool includeMask = true);
    /// Compares values, not EffectInstanceId. Unless `deep`, children must be the same objects.
    bool IsEqualTo(const IEffectData& other, bool deep = true, bool includeMask = true) const;
    /// Applies each parameter's repair rule. Children and masks are left alone.
    void EnsureValidValues();

    /// Calls `visit` for this node and all below it, parents first.
    void ForEachNode(const std::function<void(IEffectData&)>& visit);
    void ForEachNode(const std::function<void(const IEffectData&)>& visit) const;
};

/// The base of a kind, which declares `static const EffectDescriptor& Describe()`.
template <class Kind>
class EffectDataOf : public IEffectData {
public:
    static EffectDataPtr Create() { return std::make_shared<Kind>(); }
    static Guid StaticEffectTypeId() { return Default().EffectTypeId(); }
    static const Kind& Default() {
        static const Kind defaults;
        return defaults;
    }

    const EffectDescriptor& Descriptor() const final { return Kind::Describe(); }

private:
    EffectDataOf() = default;
    friend Kind;
};

} // namespace Vistaloom
