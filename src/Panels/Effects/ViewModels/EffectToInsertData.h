// An effect that waits for the user to choose where in the tree it goes.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"

namespace Vistaloom {

class GroupedSavedEffectData;
/// Where a saved group lives: None 0, FromFile 1, FromSavedEffectList 2, BuiltIn 3.
enum class GroupedSavedEffectDataSource;

struct EffectToInsertData {
    /// The group that it goes into.
    std::shared_ptr<GroupedEffectData> OwningGroupedEffect;
    EffectDataPtr Effect;
    /// The saved group that it came from, if any.
    std::shared_ptr<const GroupedSavedEffectData> AssociatedGroupedSavedEffect;
    GroupedSavedEffectDataSource AssociatedGroupedSavedEffectSource{};
    /// A group that is dissolved into its effects once it is in place.
    bool Ungroup = false;
};

} // namespace Vistaloom
