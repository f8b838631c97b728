// Sorting by the hundred thousand: each key is made once, on all cores. Blocks, so it belongs on a worker.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Vistaloom {

/// The positions of a list's items in their sorted order. Equal items keep their order, also when descending.
using Permutation = std::vector<int>;

/// Wide enough for sizes and for dates in ticks.
using NumericKey = long double;

Permutation SortByNumber(const std::vector<NumericKey>& keys, bool descending);
/// `textOf` is called from several threads at once.
Permutation SortByText(std::size_t count, const std::function<std::string(std::size_t)>& textOf, bool allowForNumbers,
                       bool descending);
/// The order of a folder's entries: natural, and by their bytes where that sees no difference.
Permutation SortNames(const std::vector<std::string>& names);

template <typename T>
std::vector<T> Permuted(std::vector<T> items, const Permutation& permutation) {
    std::vector<T> result;
    result.reserve(permutation.size());
    for (const int position : permutation)
        result.push_back(std::move(items[position]));
    return result;
}

} // namespace Vistaloom
