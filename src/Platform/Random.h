// Choosing by chance. Any thread.
#pragma once

#include <QRandomGenerator>

#include <iterator>

namespace Vistaloom {

/// One of the items, each as likely as the others. There must be at least one.
auto PickRandom(const auto& items) {
    return items[QRandomGenerator::global()->bounded(static_cast<int>(std::size(items)))];
}

} // namespace Vistaloom
