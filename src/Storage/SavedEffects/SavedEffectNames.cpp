/*
 * Collects the groups' raw names in order and leaves the numbering to NumberedNames.
 */
#include "Storage/SavedEffects/SavedEffectNames.h"

#include "Foundation/NumberedNames.h"

namespace Vistaloom {

std::vector<QString> GetUniqueNames(const std::vector<QString>& existingNames, const GroupedSavedEffectList& newData) {
    std::vector<QString> newNames;
    for (const auto& group : newData)
        newNames.push_back(group->Name);
    // A fresh group has no name, so its DisplayName supplies the default.
    return NumberedNames::GetUniqueNames(existingNames, newNames, GroupedSavedEffectData().DisplayName());
}

} // namespace Vistaloom
