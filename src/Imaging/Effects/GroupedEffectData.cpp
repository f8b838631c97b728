/*
 * Applies a group's children to the graph in list order, and copies groups deeply: Load clones
 * each child, and a child that is a group loads its own children the same way.
 */
#include "Imaging/Effects/GroupedEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

void Realize(const GroupedEffectData& group, EffectGraph& graph) {
    for (const auto& effect : group.EffectList())
        graph.Apply(*effect);
}

} // namespace

const EffectDescriptor& GroupedEffectData::Describe() {
    static const auto descriptor = DescribeEffect<GroupedEffectData, Realize>(
        "Grouped", "2fc8a77b-f8ae-4d9d-ae5b-7b9195404e31", {Parameter<&GroupedEffectData::Name>("Name")});
    return descriptor;
}

void GroupedEffectData::SetEffectList(std::vector<EffectDataPtr> list) {
    std::erase(list, nullptr);
    effects = std::move(list);
}

void GroupedEffectData::Load(const IEffectData& other, bool includeMask) {
    const auto* group = dynamic_cast<const GroupedEffectData*>(&other);
    if (!group)
        return;
    LoadExcludingEffectList(*group, includeMask);
    std::vector<EffectDataPtr> clones;
    clones.reserve(group->effects.size());
    for (const auto& effect : group->effects)
        clones.push_back(effect->Clone(includeMask));
    // Replaced only once all clones exist, so a group can load from itself or from one of its
    // descendants, which the old list may be keeping alive.
    effects = std::move(clones);
}

void GroupedEffectData::LoadExcludingEffectList(const GroupedEffectData& other, bool includeMask) {
    // The qualified name avoids the virtual Load, which would come back here without end.
    IEffectData::Load(other, includeMask);
}

} // namespace Vistaloom
