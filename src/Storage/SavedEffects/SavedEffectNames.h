// Names for groups that join the library: a name that is taken gets the next number, "Portrait (2)".
#pragma once

#include "Storage/SavedEffects/SavedEffectData.h"

namespace Vistaloom {

/// One name for each new group, in order, none of them taken by `existingNames` or by one given before it, whatever
/// the case of its letters. A group without a name counts as "Unnamed group".
std::vector<QString> GetUniqueNames(const std::vector<QString>& existingNames, const GroupedSavedEffectList& newData);

} // namespace Vistaloom
