/*
 * Copies, compares, repairs and walks effect trees without knowing the kinds: the descriptor lists
 * the parameters, and each parameter reads, writes or repairs its own value. Reset and Clone both
 * create a node and transfer values through the virtual Load, so an override that handles children
 * serves both. ForEachNode supplies the walk through the tree.
 */
#include "Imaging/Effects/IEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"

#include <atomic>

namespace Vistaloom {

namespace {

// Atomic, so that nodes created on different threads at once get different numbers.
std::atomic<std::int64_t> nextInstanceId = 1;

bool AreMasksEqual(const EffectMaskData* a, const EffectMaskData* b) {
    return a && b ? *a == *b : a == b;
}

} // namespace

IEffectData::IEffectData() : EffectInstanceId(nextInstanceId++) {}

Guid IEffectData::EffectTypeId() const {
    return Descriptor().TypeId;
}

bool IEffectData::CanHaveAssets(bool allowForChildren) const {
    // Only the type counts: a parameter with an empty file still makes this a kind that can have
    // assets.
    const auto isFile = [this](const EffectParameter& parameter) {
        return std::holds_alternative<EffectAssetFile>(parameter.Get(*this));
    };
    const auto childCan = [](const EffectDataPtr& child) { return child->CanHaveAssets(true); };
    return EffectMask || std::ranges::any_of(Descriptor().Parameters, isFile) ||
           (allowForChildren && std::ranges::any_of(GetChildren(), childCan));
}

std::vector<StorageFilePtr> IEffectData::GetAssetFiles() const {
    std::vector<StorageFilePtr> files;
    const auto add = [&](const EffectAssetFile& asset) {
        if (asset.File && std::ranges::find(files, asset.File) == files.end())
            files.push_back(asset.File);
    };
    ForEachNode([&](const IEffectData& node) {
        if (node.EffectMask)
            for (const auto& layer : node.EffectMask->Layers)
                add(layer.DataFile);
        for (const auto& parameter : node.Descriptor().Parameters)
            if (const auto value = parameter.Get(node); const auto* file = std::get_if<EffectAssetFile>(&value))
                add(*file);
    });
    return files;
}

bool IEffectData::AppliesTo(EffectProcessingTarget target) const {
    using enum EffectProcessingTarget;
    return IsEnabled && (ProcessingTarget == All || target == All || ProcessingTarget == target);
}

void IEffectData::Reset() {
    // Load takes the mask by default, so the new node's replaces this one's; a group also loses
    // its children.
    Load(*Descriptor().Create());
}

EffectDataPtr IEffectData::Clone(bool includeMask) const {
    auto copy = Descriptor().Create();
    copy->Load(*this, includeMask);
    // Load leaves the number alone, so the fresh one is overwritten here.
    copy->EffectInstanceId = EffectInstanceId;
    return copy;
}

void IEffectData::Load(const IEffectData& other, bool includeMask) {
    // The descriptor's address stands for the kind, so Describe must return the same object each
    // time.
    if (&other.Descriptor() != &Descriptor())
        return;
    IsEnabled = other.IsEnabled;
    ProcessingTarget = other.ProcessingTarget;
    if (includeMask)
        EffectMask = other.EffectMask ? other.EffectMask->Clone() : nullptr;
    for (const auto& parameter : Descriptor().Parameters)
        parameter.Set(*this, parameter.Get(other));
}

bool IEffectData::IsEqualTo(const IEffectData& other, bool deep, bool includeMask) const {
    if (&other.Descriptor() != &Descriptor() || IsEnabled != other.IsEnabled ||
        ProcessingTarget != other.ProcessingTarget ||
        (includeMask && !AreMasksEqual(EffectMask.get(), other.EffectMask.get())))
        return false;
    const auto isSameValue = [&](const EffectParameter& parameter) {
        return parameter.Get(*this) == parameter.Get(other);
    };
    const auto isSameChild = [&](const EffectDataPtr& a, const EffectDataPtr& b) {
        // Without `deep`, a group and its clone differ as soon as there is a child, since the
        // clone holds other objects.
        return a == b || (deep && a->IsEqualTo(*b, true, includeMask));
    };
    return std::ranges::all_of(Descriptor().Parameters, isSameValue) &&
           std::ranges::equal(GetChildren(), other.GetChildren(), isSameChild);
}

void IEffectData::EnsureValidValues() {
    if (!IsEnumDefined(ProcessingTarget))
        ProcessingTarget = EffectProcessingTarget::All;
    for (const auto& parameter : Descriptor().Parameters)
        parameter.Repair(*this);
}

void IEffectData::ForEachNode(const std::function<void(IEffectData&)>& visit) {
    visit(*this);
    // Asked for after the visit, so children that `visit` gives this node are walked too. It must
    // not change the list of a node above, whose span is being iterated.
    for (const auto& child : GetChildren())
        child->ForEachNode(visit);
}

void IEffectData::ForEachNode(const std::function<void(const IEffectData&)>& visit) const {
    visit(*this);
    // shared_ptr does not pass on constness; as_const selects this overload.
    for (const auto& child : GetChildren())
        std::as_const(*child).ForEachNode(visit);
}

} // namespace Vistaloom
