/*
 * Finds the items near the screen by binary search in a table of running offsets, and gives
 * containers to those alone. New items, lengths, margins, sizes and scrolling lead to
 * ScheduleLayout, which queues UpdateLayout. That computes the `visible` range and the wider
 * `cached` one around it, releases containers outside the latter, and then realizes items from the
 * middle outwards. A container is either in `realized`, keyed by its item, or hidden in
 * `unusedContainers` until another item takes it. DesiredLength is read in ForceLayoutUpdate, so
 * the offsets stay as they are until that is called.
 */
#include "CoreComponents/Layout/CustomVirtualStackPanel.h"

#include "Platform/Dispatcher.h"

#include <QEvent>

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace Vistaloom {
namespace {

// A shorter item counts as hidden and gets no container.
constexpr double shortestShownLength = 0.0001;
constexpr double visibleMargin = 1;
/// How many screenfuls before and after the visible items also get containers, and how many pixels more.
constexpr double cacheLength = 1;
constexpr double cacheMargin = 10;
// Limits the containers created in one layout, not those reused: 100 missing ones take four
// layouts, of 30, 30, 30 and 10.
constexpr int containersPerSlice = 30;
constexpr std::size_t maxUnusedContainers = 1000;

int ToPixel(double offset) {
    return static_cast<int>(std::nearbyint(std::min<double>(offset, QWIDGETSIZE_MAX)));
}

} // namespace

CustomVirtualStackPanel::CustomVirtualStackPanel(ItemTemplate itemTemplate, Qt::Orientation orientation,
                                                 QWidget* parent)
    : QWidget(parent), itemTemplate(std::move(itemTemplate)), orientation(orientation), offsets{0} {}

void CustomVirtualStackPanel::SetItemsSource(std::vector<Item> newItems) {
    items = std::move(newItems);
    // The visible range lies within the cached one, so checking the latter covers both.
    if (cached.Last >= std::ssize(items)) // Until the next layout, the indexes must at least exist.
        visible = cached = {};
    ForceLayoutUpdate();
}

void CustomVirtualStackPanel::ForceLayoutUpdate() {
    // Entry i is where item i starts, and entry i + 1 where it ends. A leading padding of 8 and
    // lengths 20, 0 and 30 give 8, 28, 28, 58. Negative lengths count as 0, because the binary
    // search in RangeBetween needs offsets that do not decrease.
    offsets.assign(1, UvMeasure::Of(orientation, contentsRect().topLeft()).U);
    for (const Item& item : items)
        offsets.push_back(offsets.back() + std::max(0.0, item->DesiredLength()));
    updateGeometry();
    ScheduleLayout(true);
}

void CustomVirtualStackPanel::SetContentAlignment(ContentAlignment value) {
    alignment = value;
    ScheduleLayout(true);
}

void CustomVirtualStackPanel::SetPreferredThickness(std::optional<int> value) {
    if (std::exchange(preferredThickness, value) != value)
        updateGeometry();
}

QWidget* CustomVirtualStackPanel::ContainerFromItem(const ICustomVirtualStackPanelData* item) const {
    const auto entry = realized.find(item);
    return entry == realized.end() ? nullptr : entry->second.Container;
}

CustomVirtualStackPanel::Item CustomVirtualStackPanel::ItemFromContainer(const QWidget* container) const {
    for (const auto& [key, entry] : realized)
        if (entry.Container == container)
            return entry.Data;
    return nullptr;
}

// The whole length of the list, so that a scroll area can scroll through all of it. The last
// offset already includes the leading padding, so only the padding at the end is added.
QSize CustomVirtualStackPanel::minimumSizeHint() const {
    const QMargins padding = contentsMargins();
    const int endPadding = UvMeasure::Of(orientation, padding.right(), padding.bottom()).U;
    return UvMeasure{ToPixel(offsets.back() + endPadding), 0}.ToSize(orientation);
}

QSize CustomVirtualStackPanel::sizeHint() const {
    int thickness = 0;
    if (preferredThickness)
        thickness =
            UvMeasure::Of(orientation, QSize(*preferredThickness, *preferredThickness).grownBy(contentsMargins())).V;
    else
        for (const auto& [key, entry] : realized)
            thickness = std::max(thickness,
                                 UvMeasure::Of(orientation, entry.Container->sizeHint().grownBy(contentsMargins())).V);
    return minimumSizeHint() + UvMeasure{0, thickness}.ToSize(orientation);
}

bool CustomVirtualStackPanel::event(QEvent* event) {
    if (event->type() == QEvent::Show)
        WatchAncestors();
    // The leading padding is part of the offsets, so they must be rebuilt.
    if (event->type() == QEvent::ContentsRectChange)
        ForceLayoutUpdate();
    // The panel's own moves and resizes matter as much as those of its ancestors.
    eventFilter(this, event);
    return QWidget::event(event);
}

// Scrolling moves the panel or one of its ancestors.
void CustomVirtualStackPanel::WatchAncestors() {
    // The panel may have a new parent since it was last shown, so the old filters go first. An
    // ancestor destroyed meanwhile has become null.
    for (const QPointer<QWidget>& ancestor : std::exchange(ancestors, {}))
        if (ancestor)
            ancestor->removeEventFilter(this);
    for (QWidget* widget = this; !widget->isWindow();) {
        widget = widget->parentWidget();
        widget->installEventFilter(this);
        ancestors.emplace_back(widget);
    }
}

bool CustomVirtualStackPanel::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        ScheduleLayout(true);
    return false;
}

// Reusing containers is quick and is done before the next paint. Making more of them waits for idle time.
void CustomVirtualStackPanel::ScheduleLayout(bool isUrgent) {
    // Each kind has its own flag, so requests of one kind merge while an idle layout cannot hold
    // up an urgent one.
    bool& isQueued = isUrgent ? isUrgentLayoutQueued : isIdleLayoutQueued;
    if (std::exchange(isQueued, true))
        return;
    const auto run = [this, &isQueued] {
        // Cleared first, so that UpdateLayout can queue the next slice.
        isQueued = false;
        UpdateLayout();
    };
    Post(this, run, isUrgent ? Priority::Normal : Priority::Idle);
}

// The part of the panel that no ancestor cuts off, in the panel's own coordinates. A panel
// scrolled to -500 in a view 300 long gives 500 to 800; an outer window may narrow that further.
// Where nothing is left, the end is raised to the start, so the length is not negative.
std::pair<int, int> CustomVirtualStackPanel::Viewport() const {
    int start = std::numeric_limits<int>::min();
    int end = std::numeric_limits<int>::max();
    for (const QWidget* widget = isWindow() ? this : parentWidget(); widget;
         widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        const int origin = UvMeasure::Of(orientation, mapFrom(widget, QPoint())).U;
        start = std::max(start, origin);
        end = std::min(end, origin + UvMeasure::Of(orientation, widget->size()).U);
    }
    return {start, std::max(start, end)};
}

// The first item is the one that ends after `start`, the last the one that reaches `end`, or else
// the final item. With items ending at 20, 40 and 60, the range from 20 to 40 holds just the item
// at index 1. It is empty when all items end at or before `start`.
IndexRange CustomVirtualStackPanel::RangeBetween(double start, double end) const {
    const auto ends = offsets.begin() + 1;
    const auto first = std::upper_bound(ends, offsets.end(), start);
    if (first == offsets.end())
        return {};
    const auto last = std::min(std::lower_bound(first, offsets.end(), end), offsets.end() - 1);
    return {static_cast<int>(first - ends), static_cast<int>(last - ends)};
}

bool CustomVirtualStackPanel::IsShown(int index) const {
    // An empty range is -1 to -1 and would contain -1, hence the first test. UpdateLayout relies
    // on this to pass indexes beyond either end.
    return index >= 0 && cached.Contains(index) && offsets[index + 1] - offsets[index] >= shortestShownLength;
}

void CustomVirtualStackPanel::UpdateLayout() {
    // The Show event schedules a layout again.
    if (!isVisible())
        return;
    const auto [start, end] = Viewport();
    // A view from 500 to 800 has a reach of 310, and so caches from 190 to 1110.
    const double reach = cacheLength * (end - start) + cacheMargin;
    const std::pair before(visible, cached);
    visible = RangeBetween(start - visibleMargin, end + visibleMargin);
    cached = RangeBetween(start - reach, end + reach);
    // Done before realizing, so that the released containers can be reused at once.
    const std::optional<int> focusLeftAt = ReleaseContainersOutOfRange();

    // The visible items first, and then outwards on both sides.
    const IndexRange core = visible.First >= 0 ? visible : IndexRange{cached.Last, cached.Last};
    int budget = containersPerSlice;
    bool isComplete = true;
    // The &= still calls Realize after an item had to wait, so later items that have a container
    // are placed all the same.
    for (int index = core.First; index <= core.Last; ++index)
        isComplete &= Realize(index, budget);
    // With 10 to 12 visible and 7 to 14 cached, this takes 9 and 13, 8 and 14, then 7 and 15, of
    // which Realize ignores 15.
    for (int step = 1; core.First - step >= cached.First || core.Last + step <= cached.Last; ++step) {
        isComplete &= Realize(core.First - step, budget);
        isComplete &= Realize(core.Last + step, budget);
    }
    if (focusLeftAt)
        FocusRowNearest(*focusLeftAt, start, end);
    if (!isComplete)
        ScheduleLayout(false);
    // The size hint may depend on the containers, and there are new ones.
    if (budget < containersPerSlice)
        updateGeometry();
    for (; unusedContainers.size() > maxUnusedContainers; unusedContainers.pop_back())
        unusedContainers.back()->deleteLater();
    if (before != std::pair(visible, cached))
        Q_EMIT VisibleOrCacheIndexesChanged();
}

std::optional<int> CustomVirtualStackPanel::ReleaseContainersOutOfRange() {
    // Compared by item and not by index, so an item that has moved within the list keeps its
    // container.
    std::unordered_set<const ICustomVirtualStackPanelData*> wanted;
    for (int index = cached.First; index <= cached.Last; ++index)
        if (IsShown(index))
            wanted.insert(items[index].get());
    std::optional<int> focusLeftAt;
    std::erase_if(realized, [&](const auto& entry) {
        if (wanted.contains(entry.first))
            return false;
        QWidget* container = entry.second.Container;
        // Hiding would pass the focus to a neighbour, and the scroll area would jump to that.
        if (QWidget* focused = window()->focusWidget(); focused && container->isAncestorOf(focused)) {
            focused->clearFocus();
            focusLeftAt = UvMeasure::Of(orientation, container->pos()).U;
        }
        container->hide();
        unusedContainers.push_back(container);
        return true;
    });
    return focusLeftAt;
}

// A focus left nowhere would send the keys past the list to the window. It goes to the row on screen nearest to where
// the one that had it was, so that the keys go on from there.
void CustomVirtualStackPanel::FocusRowNearest(int offset, int viewStart, int viewEnd) {
    QWidget* nearest = nullptr;
    std::pair nearestDistance(true, std::numeric_limits<int>::max());
    // The lower bound skips the loop for an empty range, which starts at -1.
    for (int index = visible.First; index >= 0 && index <= visible.Last; ++index) {
        QWidget* container = IsShown(index) ? ContainerFromItem(items[index].get()) : nullptr;
        if (!container)
            continue;
        const int rowStart = UvMeasure::Of(orientation, container->pos()).U;
        const int rowEnd = rowStart + UvMeasure::Of(orientation, container->size()).U;
        // A row cut by the view's edge only where no whole one shows.
        const std::pair distance(rowStart < viewStart || rowEnd > viewEnd, std::abs(rowStart - offset));
        // The flag for a cut row counts before the distance. In a view from 100 to 300, with the
        // focus lost at 40, a whole row at 120 wins over a cut one at 80, though that is nearer.
        if (distance < nearestDistance) {
            nearest = container;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return;
    // Takes the first control inside the row that Tab could reach; the walk ends where the focus
    // chain leaves the row. The row itself is the last resort.
    for (QWidget* control = nearest->nextInFocusChain(); nearest->isAncestorOf(control);
         control = control->nextInFocusChain())
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(nearest) && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    nearest->setFocus(Qt::OtherFocusReason);
}

/// False if the item has to wait for its container.
bool CustomVirtualStackPanel::Realize(int index, int& creationBudget) {
    if (!IsShown(index))
        return true;
    const Item& item = items[index];
    QWidget* container = ContainerFromItem(item.get());
    if (!container) {
        // Reuse costs no budget, so it goes on after the budget for new containers is spent.
        if (!unusedContainers.empty()) {
            container = unusedContainers.back();
            unusedContainers.pop_back();
        } else if (creationBudget > 0) {
            --creationBudget;
            container = itemTemplate.Create();
            container->setParent(this);
        } else {
            return false;
        }
        // The entry shares ownership of the item, so the address used as key cannot pass to
        // another item while the entry exists.
        realized.emplace(item.get(), Realized{item, container});
        // Runs when a container changes its item; one that is kept is just placed again.
        itemTemplate.Bind(*container, item);
    }
    Place(*container, index);
    container->show();
    return true;
}

void CustomVirtualStackPanel::Place(QWidget& container, int index) const {
    const int room = std::max(0, UvMeasure::Of(orientation, contentsRect().size()).V);
    // An item that is not stretched gets the thickness it asks for, but no more than there is.
    const int thickness = alignment == ContentAlignment::Stretch
                              ? room
                              : std::min(room, UvMeasure::Of(orientation, container.sizeHint()).V);
    const int across =
        UvMeasure::Of(orientation, contentsRect().topLeft()).V + AlignedOffset(alignment, room - thickness);
    // Both edges are rounded rather than the length, so neighbours meet without a gap: offsets 0,
    // 10.4 and 20.8 give edges 0, 10 and 21, and lengths of 10 and 11.
    const int start = ToPixel(offsets[index]);
    container.setGeometry({UvMeasure{start, across}.ToPoint(orientation),
                           UvMeasure{ToPixel(offsets[index + 1]) - start, thickness}.ToSize(orientation)});
}

} // namespace Vistaloom
