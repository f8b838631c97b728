// Names for items that join a list whose names the user tells apart: a name that is taken gets the next number,
// "Portrait (2)". Saved effect groups and export profiles are numbered so. Any thread.
#pragma once

#include <QString>

#include <vector>

namespace Vistaloom::NumberedNames {

/// One name for each new item, in order, none of them taken by `existingNames` or by one given before it, whatever the
/// case of its letters. An empty name stands for `unnamed`. The numbers go on from the names that exist, those of the
/// new items and those given here.
std::vector<QString> GetUniqueNames(const std::vector<QString>& existingNames, const std::vector<QString>& newNames,
                                    const QString& unnamed);

/// `name` with the number after the highest that `names` give it: "Portrait (3)" after "Portrait (2)". A number beyond
/// 32 bits is not read.
QString GetFirstAvailableName(const std::vector<QString>& names, const QString& name);

} // namespace Vistaloom::NumberedNames
