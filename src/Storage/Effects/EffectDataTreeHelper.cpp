#include "Storage/Effects/EffectDataTreeHelper.h"

#include "Imaging/Effects/GroupedEffectData.h"

namespace Vistaloom::EffectDataTreeHelper {

std::optional<EffectDataSet> GetEffectDescendants(const IEffectData* effect, bool includeSelf) {
    if (!effect)
        return std::nullopt;
    EffectDataSet set;
    if (includeSelf)
        set.insert(effect);
    GetChildEffectsRecursive(effect, set);
    return set;
}

void GetChildEffectsRecursive(const IEffectData* effect, EffectDataSet& set) {
    if (!effect)
        return;
    for (const EffectDataPtr& child : effect->GetChildren()) {
        if (child && set.insert(child.get()).second)
            GetChildEffectsRecursive(child.get(), set);
    }
}

bool EffectContainsMask(const IEffectData* effect) {
    if (!effect)
        return false;
    if (effect->EffectMask)
        return true;
    const auto* group = dynamic_cast<const GroupedEffectData*>(effect);
    return group && std::ranges::any_of(group->EffectList(),
                                        [](const EffectDataPtr& child) { return EffectContainsMask(child.get()); });
}

} // namespace Vistaloom::EffectDataTreeHelper
