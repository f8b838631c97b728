// The card list follows the tree by one small edit where it can, and by a rebuild where it cannot.
#include "Panels/Effects/VisualTreeListDiff.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using VisualTreeList::DiffResult;
using VisualTreeList::DiffType;

// Children as letters; every edit is logged, so that a test sees a one-step patch and a rebuild apart.
struct Letters {
    std::string items;
    // Each kind of edit leaves its own mark: + for an insert, - for a removal, > for an append and
    // "clear" for emptying. The final items alone could not tell a patch from a rebuild.
    std::string log;

    int Count() const { return int(items.size()); }
    char At(int i) const { return items[std::size_t(i)]; }
    void InsertAt(int i, char c) {
        items.insert(std::size_t(i), 1, c);
        log += std::string("+") + c;
    }
    void RemoveAt(int i) {
        log += std::string("-") + items[std::size_t(i)];
        items.erase(std::size_t(i), 1);
    }
    // Logged apart from InsertAt, although an insert at the end would give the same items.
    void Append(char c) {
        items += c;
        log += std::string(">") + c;
    }
    void Clear() {
        items.clear();
        log += "clear";
    }
    // Part of the interface that the patch expects. A letter belongs to no other list, so there is
    // nothing to detach; the widget test below covers the case where there is.
    void Detach(char) {}
};

// '.' is an entry without a card: it takes no place.
const auto element = [](char c) { return c == '.' ? '\0' : c; };
// The patch gets this beside element, so that entries without a card are passed over and never
// become children.
const auto skip = [](char c) { return c == '.'; };

// One row: the children before, the entries wanted, the diff expected between them, and the log
// that patching with it must leave.
struct Case {
    const char* children;
    const char* wanted;
    DiffResult diff;
    const char* log;
};

TEST(VisualTreeListDiff, TakesTheSmallestEditAndThePatchMakesTheChildrenTheWantedOnes) {
    const std::optional<int> none;
    // The first index counts children and the second counts wanted entries, dots included. For
    // "AC" to "A.B.C" the B goes in as child 1 but is entry 2, hence {Insert, 1, 2}.
    const Case cases[] = {
        {"ABC", "AC", {DiffType::Remove, 1, none}, "-B"},
        // The extra child is the last: no index, and the patch rebuilds.
        {"ABC", "AB", {DiffType::Remove, none, none}, "clear>A>B"},
        {"AC", "ABC", {DiffType::Insert, 1, 1}, "+B"},
        {"AB", "ABC", {DiffType::AppendManyToEnd, none, none}, ">C"},
        {"AB", "BA", {DiffType::Recreate, none, none}, "clear>B>A"},
        {"ABCD", "AB", {DiffType::RemoveManyFromEnd, none, none}, "-D-C"},
        {"ABCD", "AC", {DiffType::Recreate, none, none}, "clear>A>C"},
        {"AB", "..", {DiffType::Clear, none, none}, "clear"},
        {"", "ABC", {DiffType::AppendManyToEnd, none, none}, ">A>B>C"},
        {"AC", "A.C", {DiffType::None, none, none}, ""},
        {"AC", "A.B.C", {DiffType::Insert, 1, 2}, "+B"},
        {"ABC", "A.C.", {DiffType::Remove, 1, none}, "-B"},
        {"A", "A.BC", {DiffType::AppendManyToEnd, none, none}, ">B>C"},
        {"ABD", "ACBD", {DiffType::Insert, 1, 1}, "+C"},
        // Two mismatches are no single edit.
        {"ACE", "ABCDE", {DiffType::Recreate, none, none}, "clear>A>B>C>D>E"},
        {"ABCD", "BD", {DiffType::Recreate, none, none}, "clear>B>D"},
        {"ABC", "ABC", {DiffType::None, none, none}, ""},
        {"ABC", "ABX", {DiffType::Recreate, none, none}, "clear>A>B>X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.children) + " -> " + c.wanted);
        Letters children{c.children, {}};
        const std::string wanted = c.wanted;
        const DiffResult diff = VisualTreeList::Diff(children, wanted, element, skip);
        EXPECT_EQ(diff, c.diff);
        // The patch runs on the diff just computed, so a row checks that the two agree as well as
        // what each one does.
        VisualTreeList::Patch(children, wanted, element, diff, skip);
        EXPECT_EQ(children.log, c.log);
        // Whichever way the patch took, the children must end up as the wanted entries without the
        // dots.
        std::string expected = wanted;
        std::erase(expected, '.');
        EXPECT_EQ(children.items, expected);
    }
}

TEST(VisualTreeListDiff, AnInsertWithIndicesOutOfRangeRebuilds) {
    Letters children{"AC", {}};
    const std::string wanted = "ABC";
    // Index 7 lies far beyond the two children. The patch must check it before inserting and fall
    // back to a rebuild.
    VisualTreeList::Patch(children, wanted, element, DiffResult{DiffType::Insert, 7, 1}, skip);
    EXPECT_EQ(children.log, "clear>A>B>C");
    // Emptied so that the next check sees the second patch alone. Without a diff the patch makes
    // no edit at all.
    children.log.clear();
    VisualTreeList::Patch(children, wanted, element, std::nullopt, skip);
    EXPECT_EQ(children.log, "");
}

TEST(VisualTreeListDiff, ACardMovedBetweenTwoListsLeavesTheOldOneAndKeepsTheTrailingDivider) {
    QWidget host;
    auto* first = new QVBoxLayout;
    auto* second = new QVBoxLayout;
    auto* column = new QVBoxLayout(&host);
    column->addLayout(first);
    column->addLayout(second);
    // The labels are children of the host and not of a layout, so moving a card between the
    // layouts does not change its parent.
    auto* a = new QLabel("A", &host);
    auto* b = new QLabel("B", &host);
    auto* divider = new QLabel("end", &host);
    first->addWidget(a);
    first->addWidget(b);
    second->addWidget(divider);

    VisualTreeList::BoxLayoutChildren firstChildren(*first);
    // The 1 keeps the last widget of the layout, the divider, out of the children. The list
    // therefore starts as empty, and an append has to go in front of the divider.
    VisualTreeList::BoxLayoutChildren secondChildren(*second, 1);
    const std::vector<QWidget*> wantedFirst{a};
    const std::vector<QWidget*> wantedSecond{b};
    // The wanted entries are the widgets themselves, so there is nothing to look up and no skip is
    // needed.
    const auto identity = [](QWidget* w) { return w; };

    // The second list first: the card is still in the first one's layout and must leave it.
    VisualTreeList::Patch(secondChildren, wantedSecond, identity,
                          VisualTreeList::Diff(secondChildren, wantedSecond, identity));
    // By now the first layout should hold A alone, which is what is wanted, so this diff finds
    // nothing left to do.
    VisualTreeList::Patch(firstChildren, wantedFirst, identity,
                          VisualTreeList::Diff(firstChildren, wantedFirst, identity));
    ASSERT_EQ(first->count(), 1);
    EXPECT_EQ(first->itemAt(0)->widget(), a);
    // The layout's own count includes the divider: B and then "end".
    ASSERT_EQ(second->count(), 2);
    EXPECT_EQ(second->itemAt(0)->widget(), b);
    EXPECT_EQ(second->itemAt(1)->widget(), divider);
}

} // namespace
} // namespace Vistaloom::Testing
