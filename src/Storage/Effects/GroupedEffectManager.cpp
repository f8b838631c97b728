/*
 * Edits a tree of effects by rebuilding child lists. Adding, removing, moving and ungrouping copy
 * a group's list, change the copy and hand it back once their checks have passed, so a refused
 * edit leaves the tree as it was. Adding and moving share the loop check and the insertion rule,
 * by which an index of -1 means the end. Grouping and numbering walk the tree depth first, and
 * those walks end only because no group lies inside itself. Resetting goes down two trees side by
 * side.
 */
#include "Storage/Effects/GroupedEffectManager.h"

#include <unordered_set>

namespace Vistaloom {

namespace GroupedEffectHelper {

// Compares addresses and goes down into child groups; `group` itself does not count as contained.
// A child that is no group ends its branch through the null check at the top.
bool GroupedEffectContainsRecursive(const GroupedEffectData* group, const IEffectData* effect) {
    if (!group || !effect)
        return false;
    for (const EffectDataPtr& child : group->EffectList()) {
        if (child.get() == effect)
            return true;
        if (GroupedEffectContainsRecursive(dynamic_cast<const GroupedEffectData*>(child.get()), effect))
            return true;
    }
    return false;
}

bool WillCreateLoopIfAdded(const GroupedEffectData* target, const GroupedEffectData* groupToAdd) {
    if (!target || !groupToAdd)
        return false;
    // With B inside A, adding A to B is refused, since A contains the target B. Adding B to A is
    // no loop.
    return groupToAdd == target || GroupedEffectContainsRecursive(groupToAdd, target);
}

} // namespace GroupedEffectHelper

namespace GroupedEffectManager {

namespace {

using List = std::vector<EffectDataPtr>;

std::ptrdiff_t IndexOf(const List& list, const IEffectData* effect) {
    const auto found = std::ranges::find(list, effect, &EffectDataPtr::get);
    return found == list.end() ? -1 : found - list.begin();
}

void InsertAt(List& list, std::ptrdiff_t index, EffectDataPtr effect) {
    // The -1 that IndexOf gives for a reference it did not find becomes the end of the list.
    if (index < 0 || index > std::ptrdiff_t(list.size()))
        index = std::ptrdiff_t(list.size());
    list.insert(list.begin() + index, std::move(effect));
}

// Takes the selected effects out of the tree below `group` and gathers them in `collected`, which
// one walk shares across its levels. With B and D selected, [A, G[B, C], D] becomes [A, G[N, C]],
// where N is the new group and `collected` ends as [B, D].
GroupPtr CreateGroupedEffectRecursive(GroupedEffectData& group, const std::unordered_set<const IEffectData*>& selected,
                                      List& collected) {
    GroupPtr created;
    GroupPtr fromBelow;
    bool changed = false;
    List list;
    for (const EffectDataPtr& child : group.EffectList()) {
        if (selected.contains(child.get())) {
            // Empty means that this is the first selected effect of the whole walk, so the new
            // group takes its place; later ones just leave their lists.
            if (collected.empty()) {
                created = std::make_shared<GroupedEffectData>();
                list.push_back(created);
            }
            collected.push_back(child);
            changed = true;
            // A selected group moves whole: the walk does not enter it, so selected effects inside
            // it stay there.
            continue;
        }
        list.push_back(child);
        if (auto* childGroup = dynamic_cast<GroupedEffectData*>(child.get())) {
            auto below = CreateGroupedEffectRecursive(*childGroup, selected, collected);
            // At most one level creates the group; the levels above it pass it up.
            if (!created && !fromBelow)
                fromBelow = std::move(below);
        }
    }
    // Set after the loop, which still reads the group's current list.
    if (changed)
        group.SetEffectList(std::move(list));
    return created ? created : fromBelow;
}

} // namespace

bool AddEffect(GroupedEffectData* group, const EffectDataPtr& effect, const IEffectData* reference, bool after) {
    if (!group || !effect)
        return false;
    if (const auto* adding = dynamic_cast<const GroupedEffectData*>(effect.get());
        GroupedEffectHelper::WillCreateLoopIfAdded(group, adding))
        return false;
    List list = group->EffectList();
    std::ptrdiff_t index = reference ? IndexOf(list, reference) : -1;
    // A missing reference stays at -1 here, so `after` cannot turn the end into index 0.
    if (after && index >= 0)
        ++index;
    InsertAt(list, index, effect);
    group->SetEffectList(std::move(list));
    return true;
}

bool RemoveEffect(GroupedEffectData* group, const IEffectData* effect) {
    if (!group || !effect)
        return false;
    List list = group->EffectList();
    const std::ptrdiff_t index = IndexOf(list, effect);
    if (index < 0)
        return false;
    list.erase(list.begin() + index);
    group->SetEffectList(std::move(list));
    return true;
}

bool ReorderEffect(const EffectDataPtr& effect, GroupedEffectData* source, const IEffectData* reference,
                   GroupedEffectData* target, bool after) {
    if (!effect || !source || !target || effect.get() == reference)
        return false;
    if (GroupedEffectHelper::WillCreateLoopIfAdded(target, dynamic_cast<const GroupedEffectData*>(effect.get())))
        return false;
    List sourceList = source->EffectList();
    const std::ptrdiff_t from = IndexOf(sourceList, effect.get());
    if (from < 0)
        return false;
    sourceList.erase(sourceList.begin() + from);

    const bool isSameGroup = source == target;
    List targetCopy = isSameGroup ? List() : target->EffectList();
    // Within one group the effect must leave and enter the same list; a second copy would still
    // hold it at its old place.
    List& destination = isSameGroup ? sourceList : targetCopy;
    // Looked up after the removal, so that the index fits the shortened list: moving A after C in
    // [A, B, C] leaves [B, C], finds C at 1, inserts at 2 and gives [B, C, A].
    std::ptrdiff_t index = reference ? IndexOf(destination, reference) : -1;
    if (index >= 0 && after)
        ++index;
    InsertAt(destination, index, effect);

    source->SetEffectList(std::move(sourceList));
    if (!isSameGroup)
        target->SetEffectList(std::move(targetCopy));
    return true;
}

GroupPtr CreateAndInsertGroupedEffect(GroupedEffectData* root, std::span<const EffectDataPtr> selection) {
    if (!root || selection.empty())
        return nullptr;
    std::unordered_set<const IEffectData*> selected;
    // The set drops duplicates, and null entries are left out so that they match no child.
    for (const EffectDataPtr& effect : selection)
        if (effect && effect.get() != root)
            selected.insert(effect.get());
    List collected;
    GroupPtr group = CreateGroupedEffectRecursive(*root, selected, collected);
    // Filled last, when the walk has gathered everything; the order is that of the tree, not of
    // the selection.
    if (group)
        group->SetEffectList(std::move(collected));
    return group;
}

QString GetFirstAvalableNewGroupName(const GroupedEffectData* root, const QString& prefix) {
    // In 64 bits, so that a group named after the largest 32-bit number still has a next one.
    return prefix + QString::number(GetMaxGroupNameSuffixRecursive(root, prefix, 0) + 1);
}

// `maximum` is carried through the walk, so with a start of 0 negative suffixes have no effect.
// For the prefix "Group ", the names "group 7" and "Group 2b" give 7, as "2b" is no number.
std::int64_t GetMaxGroupNameSuffixRecursive(const GroupedEffectData* group, const QString& prefix,
                                            std::int64_t maximum) {
    if (!group)
        return maximum;
    for (const EffectDataPtr& child : group->EffectList()) {
        const auto* childGroup = dynamic_cast<const GroupedEffectData*>(child.get());
        if (!childGroup)
            continue;
        if (childGroup->Name.startsWith(prefix, Qt::CaseInsensitive)) {
            bool isNumber = false;
            const std::int64_t suffix = childGroup->Name.mid(prefix.size()).trimmed().toLongLong(&isNumber);
            // The largest number has no next one; a name that carries it is passed over.
            if (isNumber && suffix < std::numeric_limits<std::int64_t>::max())
                maximum = std::max(maximum, suffix);
        }
        maximum = GetMaxGroupNameSuffixRecursive(childGroup, prefix, maximum);
    }
    return maximum;
}

bool UngroupGroupedEffect(GroupedEffectData* parent, const IEffectData* group) {
    if (!parent || !group)
        return false;
    List list = parent->EffectList();
    const std::ptrdiff_t index = IndexOf(list, group);
    if (index < 0)
        return false;
    // Holds the group while its children are copied out of it: [A, G[B, C], D] becomes [A, B, C,
    // D], and an empty group just disappears.
    const EffectDataPtr removed = list[std::size_t(index)];
    list.erase(list.begin() + index);
    if (const auto* dissolved = dynamic_cast<const GroupedEffectData*>(removed.get()))
        list.insert(list.begin() + index, dissolved->EffectList().begin(), dissolved->EffectList().end());
    parent->SetEffectList(std::move(list));
    return true;
}

// Compares type ids position by position, without looking into groups. Two nulls match; a null and
// an effect do not.
bool AreEffectListsEqualUpToType(const List* a, const List* b) {
    if (a == b)
        return true;
    if (!a || !b || a->size() != b->size())
        return false;
    for (std::size_t i = 0; i < a->size(); ++i) {
        const EffectDataPtr& x = (*a)[i];
        const EffectDataPtr& y = (*b)[i];
        if (x != y && (!x || !y || x->EffectTypeId() != y->EffectTypeId()))
            return false;
    }
    return true;
}

void RepopulateGroupedEffect(GroupedEffectData* target, const GroupedEffectData* source) {
    if (!target)
        return;
    if (!source) {
        target->Reset();
        return;
    }
    const List& targets = target->EffectList();
    const List& sources = source->EffectList();
    // One differing child is enough to load the target from the source as a whole, instead of
    // pairing up the children that still match.
    if (!AreEffectListsEqualUpToType(&targets, &sources)) {
        target->Load(*source, true);
        return;
    }
    for (std::size_t i = 0; i < targets.size() && i < sources.size(); ++i) {
        IEffectData& live = *targets[i];
        const IEffectData& saved = *sources[i];
        // An object that both trees share needs no loading from itself.
        if (&live == &saved)
            continue;
        auto* liveGroup = dynamic_cast<GroupedEffectData*>(&live);
        const auto* savedGroup = dynamic_cast<const GroupedEffectData*>(&saved);
        // Recursion lets the effects inside a nested group keep their objects too, as far as the
        // kinds match there.
        if (liveGroup && savedGroup)
            RepopulateGroupedEffect(liveGroup, savedGroup);
        else
            live.Load(saved, true);
    }
    // The children are done by now, so the list is left out and just the group's other values are
    // loaded.
    target->LoadExcludingEffectList(*source, true);
}

} // namespace GroupedEffectManager

} // namespace Vistaloom
