// What the effect cards of a chain looked like: collapsed or not, and for a group the saved group it stands for.
// Kept per file with its chain, keyed by EffectInstanceId. Plain objects of the interface thread.
#pragma once

#include "Storage/Effects/SavedEffectLink.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace Vistaloom {

class IEffectData;

class EffectComponentSavedStateBase {
public:
    virtual ~EffectComponentSavedStateBase() = default;

    bool IsCollapsed = false;

    virtual std::shared_ptr<EffectComponentSavedStateBase> CreateEmptyEffectComponentSavedState() const;
    /// Null changes nothing.
    virtual void Load(const EffectComponentSavedStateBase* other);
    /// The store has put `replacement` in the place of `replaced`.
    virtual void HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr& replacement,
                                           const GroupedSavedEffectData* replaced);
    std::shared_ptr<EffectComponentSavedStateBase> Clone() const;
};

class GroupedEffectComponentSavedState : public EffectComponentSavedStateBase {
public:
    GroupedSavedEffectDataPtr AssociatedSavedEffectData;
    GroupedSavedEffectDataSource AssociatedSavedEffectDataSource = SavedEffectSourceNone;

    std::shared_ptr<EffectComponentSavedStateBase> CreateEmptyEffectComponentSavedState() const override;
    void Load(const EffectComponentSavedStateBase* other) override;
    void HandleSavedEffectReplaced(const GroupedSavedEffectDataPtr& replacement,
                                   const GroupedSavedEffectData* replaced) override;
};

/// The state that a new card of `effect` starts with: a group's can hold its saved origin.
std::shared_ptr<EffectComponentSavedStateBase> CreateEffectComponentSavedStateForEffectData(const IEffectData& effect);

using EffectComponentSavedStateMap = std::unordered_map<std::int64_t, std::shared_ptr<EffectComponentSavedStateBase>>;

class EffectsExtraState {
public:
    std::optional<Vistaloom::EffectComponentSavedStateMap> EffectComponentSavedStateMap;

    /// Clones every state.
    std::shared_ptr<EffectsExtraState> Clone() const;
};

} // namespace Vistaloom
