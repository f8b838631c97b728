/*
 * Sorts positions and not the items themselves: each element of the result is the old index of
 * what belongs at that place. Keys are made once for all items and then compared, on several
 * threads when there are enough items. The public functions differ in how they make keys and
 * settle ties.
 */
#include "Session/Ordering/FileSorting.h"

#include "Foundation/StringWithNumbersComparer.h"

#include <QString>

#include <numeric>

#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

namespace Vistaloom {
namespace {

/// Fewer items than this are not worth waking another thread for.
constexpr std::size_t ItemsPerTask = 1024;

// By default equal keys fall back to the position, which keeps their given order although neither
// sort below is stable.
template <typename KeyOf, typename TieBreak = std::less<int>>
Permutation Sort(std::size_t count, const KeyOf& keyOf, bool descending, const TieBreak& tieBreak = {}) {
    std::vector<std::invoke_result_t<KeyOf, std::size_t>> keys(count);
    // May run on several threads at once, so keyOf must allow that. Each call writes only the keys
    // of its own range.
    const auto makeKeys = [&](const tbb::blocked_range<std::size_t>& range) {
        for (std::size_t index = range.begin(); index != range.end(); ++index)
            keys[index] = keyOf(index);
    };
    // Keys 3, 1, 3 give 1, 0, 2 ascending and 0, 2, 1 descending: the direction does not turn ties
    // around.
    const auto comesFirst = [&](int a, int b) {
        const auto order = keys[a] <=> keys[b];
        return order == 0 ? tieBreak(a, b) : (order < 0) != descending;
    };
    Permutation permutation(count);
    std::iota(permutation.begin(), permutation.end(), 0);

    const tbb::blocked_range<std::size_t> all(0, count, ItemsPerTask);
    // A range divides only above its grain size, so 1024 items stay on this thread and 1025 do
    // not.
    if (all.is_divisible()) {
        tbb::parallel_for(all, makeKeys);
        tbb::parallel_sort(permutation, comesFirst);
    } else {
        makeKeys(all);
        std::ranges::sort(permutation, comesFirst);
    }
    return permutation;
}

std::string TextKey(const std::string& bytes, bool allowForNumbers) {
    const QString text = QString::fromStdString(bytes);
    return allowForNumbers ? StringWithNumbersComparer::GetSortKey(text)
                           : StringWithNumbersComparer::GetSortKeyIgnoringNumbers(text);
}

} // namespace

Permutation SortByNumber(const std::vector<NumericKey>& keys, bool descending) {
    return Sort(keys.size(), [&](std::size_t index) { return keys[index]; }, descending);
}

Permutation SortByText(std::size_t count, const std::function<std::string(std::size_t)>& textOf, bool allowForNumbers,
                       bool descending) {
    return Sort(count, [&](std::size_t index) { return TextKey(textOf(index), allowForNumbers); }, descending);
}

// Different names can share a key, and then their bytes decide, so the result does not depend on
// the order they came in.
Permutation SortNames(const std::vector<std::string>& names) {
    return Sort(
        names.size(), [&](std::size_t index) { return TextKey(names[index], true); }, false,
        [&](int a, int b) { return names[a] < names[b]; });
}

} // namespace Vistaloom
