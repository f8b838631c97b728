// The edits of an effect tree's structure: add, remove, move, group, ungroup, name and reset. A group's list is never
// changed in place: each operation hands the group a new one. Effects are found by identity. Nothing here announces
// a change; the caller does. Interface thread.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"

#include <span>

namespace Vistaloom::GroupedEffectManager {

using GroupPtr = std::shared_ptr<GroupedEffectData>;

/// Puts `effect` before or after `reference`, or at the end when `reference` is null or not in the group. Refuses to
/// put a group inside itself.
bool AddEffect(GroupedEffectData* group, const EffectDataPtr& effect, const IEffectData* reference = nullptr,
               bool after = false);
/// Only a direct child is removed.
bool RemoveEffect(GroupedEffectData* group, const IEffectData* effect);
/// Moves `effect`, a direct child of `source`, to `target` beside `reference`, or to its end.
bool ReorderEffect(const EffectDataPtr& effect, GroupedEffectData* source, const IEffectData* reference,
                   GroupedEffectData* target, bool after);

/// Moves the selected effects, wherever they are below `root`, into one new group that stands where the first of them
/// stood, depth first. The group has no name yet. Null when nothing selected is in the tree.
GroupPtr CreateAndInsertGroupedEffect(GroupedEffectData* root, std::span<const EffectDataPtr> selection);
/// "Group 1", or the number after the highest one that a group below `root` carries after `prefix`.
QString GetFirstAvalableNewGroupName(const GroupedEffectData* root, const QString& prefix);
std::int64_t GetMaxGroupNameSuffixRecursive(const GroupedEffectData* group, const QString& prefix,
                                            std::int64_t maximum);

/// Puts the children of `group`, a direct child of `parent`, in its place.
bool UngroupGroupedEffect(GroupedEffectData* parent, const IEffectData* group);

/// Makes `target` equal to `source`, keeping its effect objects wherever the kinds of its children still match.
void RepopulateGroupedEffect(GroupedEffectData* target, const GroupedEffectData* source);
bool AreEffectListsEqualUpToType(const std::vector<EffectDataPtr>* a, const std::vector<EffectDataPtr>* b);

} // namespace Vistaloom::GroupedEffectManager

namespace Vistaloom::GroupedEffectHelper {

/// Whether `effect` lies anywhere below `group`.
bool GroupedEffectContainsRecursive(const GroupedEffectData* group, const IEffectData* effect);
/// Whether adding `groupToAdd` (null for an effect that is no group) to `target` would put a group inside itself.
bool WillCreateLoopIfAdded(const GroupedEffectData* target, const GroupedEffectData* groupToAdd);

} // namespace Vistaloom::GroupedEffectHelper
