/*
 * Copies and updates what is remembered about the effect cards of a chain. A copy is made in two
 * virtual steps: an empty state of the same class is created, then loaded from the original, so a
 * class with further fields must override both. Copying a whole chain's record clones its states
 * one by one, while a saved group that a state points to stays shared.
 */
#include "Storage/Effects/EffectsExtraState.h"

#include "Imaging/Effects/GroupedEffectData.h"

namespace Vistaloom {

std::shared_ptr<EffectComponentSavedStateBase>
EffectComponentSavedStateBase::CreateEmptyEffectComponentSavedState() const {
    return std::make_shared<EffectComponentSavedStateBase>();
}

void EffectComponentSavedStateBase::Load(const EffectComponentSavedStateBase* other) {
    if (other)
        IsCollapsed = other->IsCollapsed;
}

void EffectComponentSavedStateBase::HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr&,
                                                              const GroupedSavedEffectData*) {}

std::shared_ptr<EffectComponentSavedStateBase> EffectComponentSavedStateBase::Clone() const {
    // The virtual call picks the class, so a group's state cloned through a base pointer keeps its
    // saved group.
    auto copy = CreateEmptyEffectComponentSavedState();
    copy->Load(this);
    return copy;
}

std::shared_ptr<EffectComponentSavedStateBase>
GroupedEffectComponentSavedState::CreateEmptyEffectComponentSavedState() const {
    return std::make_shared<GroupedEffectComponentSavedState>();
}

void GroupedEffectComponentSavedState::Load(const EffectComponentSavedStateBase* other) {
    EffectComponentSavedStateBase::Load(other);
    // A null or plain state fails the cast, and the saved group held here then stays as it was.
    if (const auto* group = dynamic_cast<const GroupedEffectComponentSavedState*>(other)) {
        AssociatedSavedEffectData = group->AssociatedSavedEffectData;
        AssociatedSavedEffectDataSource = group->AssociatedSavedEffectDataSource;
    }
}

// Matches by address, so an equal but separate group is not replaced, and a null `replaced`
// matches nothing.
void GroupedEffectComponentSavedState::HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr& replacement,
                                                                 const GroupedSavedEffectData* replaced) {
    // Only the user's own list replaces its entries; a file's or a built-in group stays what it was.
    if (AssociatedSavedEffectData && AssociatedSavedEffectDataSource == SavedEffectSourceFromSavedEffectList &&
        AssociatedSavedEffectData.get() == replaced)
        AssociatedSavedEffectData = replacement;
}

std::shared_ptr<EffectComponentSavedStateBase> CreateEffectComponentSavedStateForEffectData(const IEffectData& effect) {
    if (dynamic_cast<const GroupedEffectData*>(&effect))
        return std::make_shared<GroupedEffectComponentSavedState>();
    return std::make_shared<EffectComponentSavedStateBase>();
}

std::shared_ptr<EffectsExtraState> EffectsExtraState::Clone() const {
    auto copy = std::make_shared<EffectsExtraState>();
    // An absent map stays absent in the copy, which is not the same as an empty one.
    if (!EffectComponentSavedStateMap)
        return copy;
    auto& map = copy->EffectComponentSavedStateMap.emplace();
    // A null state keeps its id, with null as its value.
    for (const auto& [id, state] : *EffectComponentSavedStateMap)
        map.emplace(id, state ? state->Clone() : nullptr);
    return copy;
}

} // namespace Vistaloom
