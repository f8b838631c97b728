// Searching in lists.
#pragma once

#include <algorithm>
#include <iterator>

namespace Vistaloom::CollectionHelper {

/// The index of the first equal element, or -1.
template <class List, class Item>
int IndexOf(const List& list, const Item& item) {
    const auto found = std::find(std::begin(list), std::end(list), item);
    return found == std::end(list) ? -1 : static_cast<int>(std::distance(std::begin(list), found));
}

} // namespace Vistaloom::CollectionHelper
