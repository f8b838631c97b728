/*
 * Runs the editing functions of GroupedEffectManager on small effect trees and compares the result
 * as text. Tree parses a string into groups and effects, remembers them by letter and bracket
 * number, and writes the current tree back by looking up the address of each effect. An effect
 * replaced by an equal copy would therefore vanish from the text. The last test drives the same
 * functions with random picks and looks for cycles after each step.
 */
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Storage/Effects/GroupedEffectManager.h"

#include <map>
#include <random>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

namespace Groups = GroupedEffectManager;
using GroupPtr = std::shared_ptr<GroupedEffectData>;

/// A tree written as text: letters are effects, brackets groups. "A[BC]" is A, then a group of B and C.
struct Tree {
    GroupPtr Root = std::make_shared<GroupedEffectData>();
    std::map<char, EffectDataPtr> Named;
    /// The groups in the order of their opening brackets, numbered from 1.
    std::vector<GroupPtr> GroupsInOrder;

    // Parses with two stacks of equal depth: the open groups and the child lists being gathered
    // for them. For A[BC], A goes to the root's list, the bracket opens a second list that takes B
    // and C, and the closing bracket hands it to the group. Brackets must match, and a repeated
    // letter would take over the earlier entry in Named.
    explicit Tree(std::string_view text) {
        std::vector<GroupPtr> open{Root};
        std::vector<std::vector<EffectDataPtr>> lists(1);
        for (const char c : text) {
            if (c == '[') {
                GroupsInOrder.push_back(std::make_shared<GroupedEffectData>());
                open.push_back(GroupsInOrder.back());
                lists.emplace_back();
            } else if (c == ']') {
                open.back()->SetEffectList(std::move(lists.back()));
                lists.pop_back();
                // The inner list has just been popped, so back() is now the parent's list and the
                // finished group lands there, after its earlier siblings.
                lists.back().push_back(open.back());
                open.pop_back();
            } else {
                Named[c] = InvertEffectData::Create();
                lists.back().push_back(Named[c]);
            }
        }
        Root->SetEffectList(std::move(lists.back()));
    }

    // The character 1 is reserved for the root; an unknown letter throws from at().
    EffectDataPtr operator[](char name) const { return name == '1' ? Root : Named.at(name); }
    GroupedEffectData* G(int number) const { return number == 0 ? Root.get() : GroupsInOrder.at(number - 1).get(); }

    // An effect missing from Named leaves no trace in the text, which is why the edits below
    // register a new effect before adding it.
    std::string Text(const GroupedEffectData& group) const {
        std::string text;
        for (const EffectDataPtr& child : group.EffectList()) {
            if (const auto* inner = dynamic_cast<const GroupedEffectData*>(child.get()))
                text += '[' + Text(*inner) + ']';
            else
                for (const auto& [name, effect] : Named)
                    if (effect == child)
                        text += name;
        }
        return text;
    }
    std::string Text() const { return Text(*Root); }
};

TEST(GroupedEffectManager, AddsRemovesAndMovesByIdentity) {
    struct Case {
        const char* Name;
        const char* Before;
        std::function<bool(Tree&)> Edit;
        bool Succeeds;
        const char* After;
    };
    const auto fresh = [](Tree& t, char name) {
        t.Named[name] = SepiaEffectData::Create();
        return t.Named[name];
    };
    // A neighbour that is not in the target group puts the effect at the end, so A moved beside B
    // into [C] gives [CA]. Positions hold after the effect has left its old place: A after C in
    // ABC gives BCA. A group is refused inside itself or its descendants, and removing or
    // ungrouping works on direct children. Rows that fail expect the text they began with.
    const Case cases[] = {
        {"add at the end", "AB", [&](Tree& t) { return Groups::AddEffect(t.G(0), fresh(t, 'X')); }, true, "ABX"},
        {"add before", "AB", [&](Tree& t) { return Groups::AddEffect(t.G(0), fresh(t, 'X'), t['B'].get()); }, true,
         "AXB"},
        {"add after the last", "AB",
         [&](Tree& t) { return Groups::AddEffect(t.G(0), fresh(t, 'X'), t['B'].get(), true); }, true, "ABX"},
        {"add beside a stranger", "AB",
         [&](Tree& t) { return Groups::AddEffect(t.G(0), fresh(t, 'X'), InvertEffectData::Create().get()); }, true,
         "ABX"},
        {"a group into itself", "A[B]", [](Tree& t) { return Groups::AddEffect(t.G(1), t.GroupsInOrder[0]); }, false,
         "A[B]"},
        {"a group into its descendant", "A[B[C]]",
         [](Tree& t) { return Groups::AddEffect(t.G(2), t.GroupsInOrder[0]); }, false, "A[B[C]]"},
        {"remove a direct child", "A[B]C", [](Tree& t) { return Groups::RemoveEffect(t.G(0), t['C'].get()); }, true,
         "A[B]"},
        {"remove looks no deeper", "A[B]", [](Tree& t) { return Groups::RemoveEffect(t.G(0), t['B'].get()); }, false,
         "A[B]"},
        {"move the first after the last", "ABC",
         [](Tree& t) { return Groups::ReorderEffect(t['A'], t.G(0), t['C'].get(), t.G(0), true); }, true, "BCA"},
        {"move the last before the first", "ABC",
         [](Tree& t) { return Groups::ReorderEffect(t['C'], t.G(0), t['A'].get(), t.G(0), false); }, true, "CAB"},
        {"move into a group", "AB[C]",
         [](Tree& t) { return Groups::ReorderEffect(t['A'], t.G(0), t['C'].get(), t.G(1), false); }, true, "B[AC]"},
        {"move beside a stranger", "AB[C]",
         [](Tree& t) { return Groups::ReorderEffect(t['A'], t.G(0), t['B'].get(), t.G(1), false); }, true, "B[CA]"},
        {"move beside itself", "ABC",
         [](Tree& t) { return Groups::ReorderEffect(t['A'], t.G(0), t['A'].get(), t.G(0), true); }, false, "ABC"},
        {"move a group into its child", "A[B[C]]",
         [](Tree& t) { return Groups::ReorderEffect(t.GroupsInOrder[0], t.G(0), nullptr, t.G(2), false); }, false,
         "A[B[C]]"},
        {"ungroup", "A[BC]D", [](Tree& t) { return Groups::UngroupGroupedEffect(t.G(0), t.G(1)); }, true, "ABCD"},
        {"ungroup an empty group", "A[]", [](Tree& t) { return Groups::UngroupGroupedEffect(t.G(0), t.G(1)); }, true,
         "A"},
        {"ungroup a grandchild", "A[B[C]]", [](Tree& t) { return Groups::UngroupGroupedEffect(t.G(0), t.G(2)); }, false,
         "A[B[C]]"},
    };
    for (const Case& c : cases) {
        Tree tree(c.Before);
        EXPECT_EQ(c.Edit(tree), c.Succeeds) << c.Name;
        EXPECT_EQ(tree.Text(), c.After) << c.Name;
    }
}

TEST(GroupedEffectManager, GroupsASelectionWhereItsFirstEffectStood) {
    // The new group stands where the selected effect that comes first in the tree stood, and takes
    // its members in tree order. D and B picked from A[BC]D give A[[BD]C], although D was picked
    // first. Selecting the root or nothing leaves the tree alone.
    const struct {
        const char* Before;
        const char* Selected;
        const char* After;
    } cases[] = {
        {"AB[CD]", "BD", "A[BD][C]"}, {"A[BC]D", "DB", "A[[BD]C]"}, {"A[BC]D", "A", "[A][BC]D"},
        {"A[BC]D", "A2", "[A[BC]]D"}, {"ABC", "1", "ABC"},          {"ABC", "", "ABC"},
    };
    for (const auto& c : cases) {
        Tree tree(c.Before);
        std::vector<EffectDataPtr> selection;
        for (const char* name = c.Selected; *name; ++name)
            selection.push_back(*name == '2' ? tree.GroupsInOrder[0] : tree[*name]);
        const auto group = Groups::CreateAndInsertGroupedEffect(tree.G(0), selection);
        EXPECT_EQ(tree.Text(), c.After) << c.Before << " " << c.Selected;
        // A null result and an unchanged tree must go together, so a refused call has no side
        // effect.
        EXPECT_EQ(group != nullptr, tree.Text() != c.Before) << c.Before << " " << c.Selected;
    }
    Tree tree("AB");
    EXPECT_EQ(Groups::CreateAndInsertGroupedEffect(tree.G(0), std::vector{InvertEffectData::Create()}), nullptr);
    EXPECT_EQ(tree.Text(), "AB");
}

TEST(GroupedEffectManager, NamesANewGroupAfterTheHighestNumber) {
    // A name counts when the prefix matches, ignoring case, and the rest reads as a number: group
    // 4 leads to 5, while 2x and the name with a leading space are passed over. Spaces and a plus
    // sign around the 7 are accepted. Numbers go past 32 bits, and the highest signed 64-bit
    // value, which has no successor, falls back to 1.
    const struct {
        std::vector<QString> Names;
        QString Expected;
    } cases[] = {
        {{}, "Group 1"},
        {{"Group 1", "group 4", "Group 2x", "Group", " Group 9"}, "Group 5"},
        {{"Group  +7 ", "Group -3"}, "Group 8"},
        {{"Group 2147483647"}, "Group 2147483648"},
        {{"Group 9223372036854775807"}, "Group 1"},
    };
    for (const auto& c : cases) {
        Tree tree("[[]]");
        for (std::size_t i = 0; i < c.Names.size(); ++i) {
            // Every other name sits one level deeper.
            auto* parent = i % 2 ? tree.G(2) : tree.G(0);
            auto group = std::make_shared<GroupedEffectData>();
            group->Name = c.Names[i];
            Groups::AddEffect(parent, group);
        }
        // The name of the starting group itself is not counted, or the answer would be 100.
        tree.Root->Name = "Group 99";
        EXPECT_EQ(Groups::GetFirstAvalableNewGroupName(tree.G(0), "Group "), c.Expected);
    }
}

TEST(GroupedEffectManager, ResetsAGroupKeepingTheObjectsWhoseKindsStillMatch) {
    Tree live("A[B]");
    Tree saved("A[B]");
    dynamic_cast<InvertEffectData&>(*saved['A']).IsEnabled = false;
    saved.G(0)->Name = "Saved";
    // Both lists hold an effect and then a group, so the kinds match place by place and the live
    // objects take over the saved values. The text can still name A and B because their addresses
    // have not changed.
    Groups::RepopulateGroupedEffect(live.G(0), saved.G(0));
    EXPECT_EQ(live.Text(), "A[B]") << "the same objects";
    EXPECT_FALSE(live['A']->IsEnabled);
    EXPECT_EQ(live.G(0)->Name, "Saved");

    Tree changed("A[B]");
    // The second place now holds an effect instead of a group. That one mismatch makes the whole
    // list new, even the first effect, whose kind still matches.
    changed.G(0)->SetEffectList({changed['A'], SepiaEffectData::Create()});
    const auto keptObject = live['A'];
    Groups::RepopulateGroupedEffect(live.G(0), changed.G(0));
    ASSERT_EQ(live.G(0)->EffectList().size(), 2U);
    EXPECT_NE(live.G(0)->EffectList()[0], keptObject) << "a list that changed kind is loaded whole";
    EXPECT_EQ(live.G(0)->EffectList()[1]->EffectTypeId(), SepiaEffectData::StaticEffectTypeId());

    Groups::RepopulateGroupedEffect(live.G(0), nullptr);
    EXPECT_TRUE(live.G(0)->EffectList().empty());
}

TEST(GroupedEffectManager, RandomEditsNeverMakeACycle) {
    std::mt19937 random(7);
    Tree tree("A[B[C]D]E[F]");
    const auto nodes = [&] {
        std::vector<EffectDataPtr> all{tree.Root};
        std::vector<EffectDataPtr> stack{tree.Root};
        while (!stack.empty()) {
            const EffectDataPtr node = stack.back();
            stack.pop_back();
            for (const EffectDataPtr& child : node->GetChildren()) {
                all.push_back(child);
                stack.push_back(child);
            }
        }
        return all;
    };
    const auto parentOf = [&](const IEffectData* effect) -> GroupedEffectData* {
        for (const EffectDataPtr& node : nodes())
            if (auto* group = dynamic_cast<GroupedEffectData*>(node.get()))
                if (std::ranges::find(group->EffectList(), effect, &EffectDataPtr::get) != group->EffectList().end())
                    return group;
        return nullptr;
    };
    for (int step = 0; step < 3000; ++step) {
        // The snapshot shares ownership, so the picked effects outlive whatever the edit removes.
        const auto all = nodes();
        const auto pick = [&] { return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)]; };
        const EffectDataPtr effect = pick();
        const EffectDataPtr other = pick();
        // Null when the pick is a plain effect. Case 0 skips that, while case 1 hands it on to
        // AddEffect.
        auto* target = dynamic_cast<GroupedEffectData*>(pick().get());
        switch (step % 5) {
        case 0:
            if (auto* parent = parentOf(effect.get()); parent && target)
                Groups::ReorderEffect(effect, parent, other.get(), target, step % 2);
            break;
        case 1:
            // Two of three such steps try to add an empty group, the third tries to move an
            // effect. The parent is looked up before the add, since afterwards both lists can hold
            // the effect and the search could return the new one.
            if (step % 3) {
                Groups::AddEffect(target, std::make_shared<GroupedEffectData>());
            } else if (auto* parent = parentOf(effect.get()); parent && Groups::AddEffect(target, effect)) {
                // Moved, as a drop does it: added at its new place, then taken from the old one.
                Groups::RemoveEffect(parent, effect.get());
            }
            break;
        case 2: Groups::CreateAndInsertGroupedEffect(tree.G(0), std::vector{effect, other}); break;
        case 3:
            if (auto* parent = parentOf(effect.get()))
                Groups::UngroupGroupedEffect(parent, effect.get());
            break;
        default:
            // Removing needs more than 8 nodes, so that removals do not drain the tree.
            if (auto* parent = parentOf(effect.get()); parent && nodes().size() > 8)
                Groups::RemoveEffect(parent, effect.get());
        }
        // No group may lie below itself.
        for (const EffectDataPtr& node : nodes())
            if (const auto* group = dynamic_cast<const GroupedEffectData*>(node.get()))
                ASSERT_FALSE(GroupedEffectHelper::GroupedEffectContainsRecursive(group, group)) << "step " << step;
        // At most 1000 of the 3000 steps create a group, 400 in case 1 and 600 in case 2, so a
        // count near 5000 would mean effects standing in many places.
        ASSERT_LT(nodes().size(), 5000U);
    }
}

} // namespace
} // namespace Vistaloom::Testing
