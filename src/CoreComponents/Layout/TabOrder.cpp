#include "CoreComponents/Layout/TabOrder.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace Vistaloom {

void PutTabStopsInScreenOrder(std::span<QWidget* const> regions) {
    if (regions.empty())
        return;
    const auto isStop = [](const QWidget* widget) {
        return widget->focusPolicy() & Qt::TabFocus && !widget->focusProxy();
    };
    const auto regionOf = [&](const QWidget* widget) {
        return std::ranges::find_if(regions, [&](const QWidget* region) { return region->isAncestorOf(widget); });
    };
    struct Stop {
        int Line;
        int Left;
        QWidget* Widget;
    };
    std::vector<std::vector<Stop>> stops(regions.size());
    QWidget* const start = regions.front();
    for (QWidget* widget = start->nextInFocusChain(); widget != start; widget = widget->nextInFocusChain()) {
        if (const auto region = regionOf(widget); isStop(widget) && region != regions.end()) {
            // Neighbours on a line are centred, give or take a few pixels: a small button beside a box is not
            // above it.
            constexpr int lineHeight = 8;
            const QPoint place = widget->mapTo(*region, QPoint());
            const int middle = place.y() + widget->height() / 2;
            stops[region - regions.begin()].push_back({middle / lineHeight, place.x(), widget});
        }
    }

    // They go where the first region joined the window, after the stop ahead of it.
    QWidget* previous = start->previousInFocusChain();
    while (previous != start && !(isStop(previous) && regionOf(previous) == regions.end()))
        previous = previous->previousInFocusChain();
    if (previous == start)
        previous = nullptr;
    for (std::vector<Stop>& ofRegion : stops) {
        std::ranges::stable_sort(ofRegion, {}, [](const Stop& stop) { return std::pair(stop.Line, stop.Left); });
        for (const Stop& stop : ofRegion) {
            if (previous)
                QWidget::setTabOrder(previous, stop.Widget);
            previous = stop.Widget;
        }
    }
}

} // namespace Vistaloom
