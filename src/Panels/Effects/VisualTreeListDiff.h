// Brings the children of a card list in line with the wanted entries by the smallest of a few simple edits: one
// insert, one removal, a cut or an append at the end, or else a rebuild. Rebuilding on every change would lose focus
// and scroll position and flicker. The first mismatch decides; the diff does not look for the best edit.
//
// Generic over the entries and the children. `Children` offers Count(), At(i), InsertAt(i, e), RemoveAt(i),
// Append(e), Clear() and Detach(e), which takes an element out of whatever list it sits in now (an element has one
// parent: a card moved from one group's list into another's may still sit in the old one). `getElement` gives an
// entry's element, possibly none; `skip` marks the entries that take no place. Interface thread.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>

class QBoxLayout;
class QWidget;

namespace Vistaloom::VisualTreeList {

enum class DiffType { None, Insert, Remove, Recreate, Clear, RemoveManyFromEnd, AppendManyToEnd };

struct DiffResult {
    DiffType type = DiffType::Recreate;
    /// Insert: where the element goes among the children. Remove: the child to remove; none when it is the last.
    std::optional<int> index1;
    /// Insert: the position of its entry among the wanted ones.
    std::optional<int> index2;

    friend bool operator==(const DiffResult&, const DiffResult&) = default;
};

/// Every entry takes a place.
struct SkipNone {
    template <class Entry>
    bool operator()(const Entry&) const {
        return false;
    }
};

template <class Children, class Entries, class GetElement, class Skip = SkipNone>
DiffResult Diff(const Children& children, const Entries& entries, GetElement getElement, Skip skip = {}) {
    const int entryCount = int(std::size(entries));
    int wanted = 0;
    for (const auto& entry : entries)
        wanted += skip(entry) ? 0 : 1;
    const int current = children.Count();

    DiffResult result;
    if (current == wanted)
        result.type = DiffType::None;
    else if (wanted == 0)
        return {DiffType::Clear, {}, {}};
    else if (current == wanted + 1)
        result.type = DiffType::Remove;
    else if (current == wanted - 1)
        result.type = DiffType::Insert;
    else if (current > wanted)
        result.type = DiffType::RemoveManyFromEnd;
    else
        result.type = DiffType::AppendManyToEnd;

    for (int i = 0, j = 0; current > 0 && i < entryCount && j < current;) {
        const auto& entry = entries[std::size_t(i)];
        if (skip(entry)) {
            ++i;
            continue;
        }
        if (children.At(j) == getElement(entry)) {
            ++i;
            ++j;
        } else if (result.type == DiffType::Insert) {
            if (result.index1)
                return {};
            result.index1 = j;
            result.index2 = i;
            ++i;
        } else if (result.type == DiffType::Remove) {
            if (result.index1)
                return {};
            result.index1 = j;
            ++j;
        } else {
            return {};
        }
    }
    if (result.type == DiffType::Insert && !result.index1 && !result.index2)
        result.type = DiffType::AppendManyToEnd;
    return result;
}

template <class Children, class Entries, class GetElement, class Skip = SkipNone>
void Patch(Children& children, const Entries& entries, GetElement getElement, const std::optional<DiffResult>& diff,
           Skip skip = {}) {
    if (!diff || diff->type == DiffType::None)
        return;
    const int entryCount = int(std::size(entries));
    const auto rebuild = [&] {
        children.Clear();
        for (const auto& entry : entries) {
            if (skip(entry))
                continue;
            if (auto element = getElement(entry)) {
                children.Detach(element);
                children.Append(element);
            }
        }
    };
    switch (diff->type) {
    case DiffType::None: return;
    case DiffType::Clear: children.Clear(); return;
    case DiffType::Insert:
        if (diff->index1 && *diff->index1 >= 0 && *diff->index1 <= children.Count() && diff->index2 &&
            *diff->index2 >= 0 && *diff->index2 < entryCount) {
            auto element = getElement(entries[std::size_t(*diff->index2)]);
            if (!element)
                return;
            children.Detach(element);
            if (children.Count() >= *diff->index1)
                children.InsertAt(*diff->index1, element);
            return;
        }
        rebuild();
        return;
    case DiffType::Remove:
        if (diff->index1 && *diff->index1 >= 0 && *diff->index1 < children.Count()) {
            children.RemoveAt(*diff->index1);
            return;
        }
        rebuild();
        return;
    case DiffType::AppendManyToEnd: {
        const int present = children.Count();
        int start = 0;
        for (int counted = 0; start < entryCount && counted < present; ++start)
            counted += skip(entries[std::size_t(start)]) ? 0 : 1;
        for (int i = start; i < entryCount; ++i) {
            const auto& entry = entries[std::size_t(i)];
            if (skip(entry))
                continue;
            if (auto element = getElement(entry)) {
                children.Detach(element);
                children.Append(element);
            }
        }
        return;
    }
    case DiffType::RemoveManyFromEnd: {
        int wanted = 0;
        for (const auto& entry : entries)
            wanted += skip(entry) ? 0 : 1;
        int surplus = children.Count() - wanted;
        surplus = surplus < 0 ? 0 : (surplus > children.Count() ? children.Count() : surplus);
        while (surplus-- > 0)
            children.RemoveAt(children.Count() - 1);
        return;
    }
    case DiffType::Recreate: rebuild(); return;
    }
}

/// The widgets of a box layout as the children of a card list. Items after the first `count` (a divider, a stretch)
/// stay where they are, at the end. Removing takes a widget out of the layout; it does not delete it.
class BoxLayoutChildren {
public:
    BoxLayoutChildren(QBoxLayout& layout, int trailingItems = 0) : layout(layout), trailing(trailingItems) {}

    int Count() const;
    QWidget* At(int index) const;
    void InsertAt(int index, QWidget* widget);
    void RemoveAt(int index);
    void Append(QWidget* widget);
    void Clear();
    /// Out of the layout that holds it now, wherever that is.
    static void Detach(QWidget* widget);

private:
    QBoxLayout& layout;
    int trailing;
};

} // namespace Vistaloom::VisualTreeList
