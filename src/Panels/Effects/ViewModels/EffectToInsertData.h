// An effect that waits for the user to choose where in the tree it goes.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"
#include "Storage/Effects/SavedEffectLink.h"

namespace Vistaloom {

struct EffectToInsertData {
    /// The group that it goes into.
    std::shared_ptr<GroupedEffectData> OwningGroupedEffect;
    EffectDataPtr Effect;
    /// The saved group that it came from, if any.
    GroupedSavedEffectDataPtr AssociatedGroupedSavedEffect;
    GroupedSavedEffectDataSource AssociatedGroupedSavedEffectSource = SavedEffectSourceNone;
    /// A group that is dissolved into its effects once it is in place.
    bool Ungroup = false;
};

} // namespace Vistaloom
