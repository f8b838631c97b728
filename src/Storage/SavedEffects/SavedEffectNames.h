// Names for groups that join the library: a name that is taken gets the next number, "Portrait (2)".
#pragma once

#include "Storage/SavedEffects/SavedEffectData.h"

namespace Vistaloom {

/// One name for each new group, in order, none of them taken by `existingNames` or by one given before it, whatever
/// the case of its letters. A group without a name counts as "Unnamed group".
std::vector<QString> GetUniqueNames(const std::vector<QString>& existingNames, const GroupedSavedEffectList& newData);

/// `name` with the number after the highest that `names` give it: "Portrait (3)" after "Portrait (2)". A number
/// beyond 32 bits is not read.
QString GetFirstAvailableNewSavedEffectName(const std::vector<QString>& names, const QString& name);

} // namespace Vistaloom
