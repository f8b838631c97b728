// What waits while the user picks effects in the list or a place to put one. Interface thread.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"
#include "Storage/Effects/SavedEffectLink.h"

namespace Vistaloom {

enum class SelectEffectMode { None = 0, Single = 1, Multiple = 2 };

/// An effect from the add menu that is put in where the user then points.
struct EffectToInsertData {
    /// Null or the root for a place at the top of the chain.
    std::shared_ptr<GroupedEffectData> OwningGroupedEffect;
    EffectDataPtr Effect;
    GroupedSavedEffectDataPtr AssociatedGroupedSavedEffect;
    GroupedSavedEffectDataSource AssociatedGroupedSavedEffectSource = SavedEffectSourceNone;
    /// A saved group goes in as its separate effects.
    bool Ungroup = false;
};

} // namespace Vistaloom
