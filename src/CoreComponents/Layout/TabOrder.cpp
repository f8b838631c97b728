/*
 * Works out the order in which widgets on the screen are read, and applies it to Tab. Rectangles
 * are first grouped into lines and then sorted within each. One caller walks the widget tree and
 * returns the stops it finds without touching the focus chain; the other gathers stops from Qt's
 * chain by region and relinks them.
 */
#include "CoreComponents/Layout/TabOrder.h"

#include <QWidget>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace Vistaloom {
namespace {

bool IsTabStop(const QWidget* widget) {
    // A widget with a focus proxy is no stop itself, as the focus it is given goes to the proxy.
    return widget->focusPolicy() & Qt::TabFocus && !widget->focusProxy();
}

void CollectTabStops(const QWidget& parent, QWidgetList& stops) {
    QWidgetList children = parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Dropping a hidden or disabled child drops all that is below it too.
    children.removeIf(
        [](const QWidget* child) { return !child->isVisible() || !child->isEnabled() || child->isWindow(); });
    // A child without stops has no place in the order, and would only split the lines of those beside it.
    std::vector<QWidgetList> ofChildren;
    std::vector<QRect> places;
    for (QWidget* child : children) {
        QWidgetList own;
        if (IsTabStop(child))
            own.append(child);
        CollectTabStops(*child, own);
        if (own.isEmpty())
            continue;
        ofChildren.push_back(std::move(own));
        // Filled together with `ofChildren`, so that one index means the same child in both.
        places.push_back(child->geometry());
    }
    for (const std::size_t i : ReadingOrder(places))
        stops.append(ofChildren[i]);
}

} // namespace

std::vector<std::size_t> ReadingOrder(std::span<const QRect> places) {
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return std::pair(places[i].top(), places[i].left()); });
    // Each place gets the number of its line.
    std::vector<int> lines(places.size());
    int line = -1;
    int lineBottom = 0;
    for (const std::size_t i : order) {
        const QRect& place = places[i];
        // Counting at least one pixel lets a place of no height share its line with another at the
        // same top.
        const int bottom = place.top() + std::max(place.height(), 1);
        if (line < 0 || place.top() >= lineBottom) {
            ++line;
            lineBottom = bottom;
        } else {
            // A box at top 0, 40 high, and a button at top 10, 20 high, leave min(40, 30) = 30: a
            // place at top 30 then starts the next line.
            lineBottom = std::min(lineBottom, bottom);
        }
        lines[i] = line;
    }
    std::ranges::stable_sort(order, {},
                             [&](std::size_t i) { return std::tuple(lines[i], places[i].left(), places[i].top()); });
    return order;
}

QWidgetList TabStopsInReadingOrder(const QWidget& root) {
    QWidgetList stops;
    CollectTabStops(root, stops);
    return stops;
}

void PutTabStopsInScreenOrder(std::span<QWidget* const> regions) {
    if (regions.empty())
        return;
    const auto regionOf = [&](const QWidget* widget) {
        return std::ranges::find_if(regions, [&](const QWidget* region) { return region->isAncestorOf(widget); });
    };
    struct Stops {
        std::vector<QWidget*> Widgets;
        std::vector<QRect> Places;
    };
    std::vector<Stops> stops(regions.size());
    QWidget* const start = regions.front();
    // All stops are gathered before the first `setTabOrder` below, since that relinks the chain
    // walked here.
    for (QWidget* widget = start->nextInFocusChain(); widget != start; widget = widget->nextInFocusChain()) {
        if (const auto region = regionOf(widget); IsTabStop(widget) && region != regions.end()) {
            Stops& ofRegion = stops[region - regions.begin()];
            ofRegion.Widgets.push_back(widget);
            ofRegion.Places.emplace_back(widget->mapTo(*region, QPoint()), widget->size());
        }
    }

    // They go where the first region joined the window, after the stop ahead of it.
    QWidget* previous = start->previousInFocusChain();
    while (previous != start && !(IsTabStop(previous) && regionOf(previous) == regions.end()))
        previous = previous->previousInFocusChain();
    // No stop outside the regions was found on the way round, so the first stop gathered becomes
    // the anchor and is not moved itself.
    if (previous == start)
        previous = nullptr;
    for (const Stops& ofRegion : stops) {
        for (const std::size_t i : ReadingOrder(ofRegion.Places)) {
            QWidget* stop = ofRegion.Widgets[i];
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

} // namespace Vistaloom
