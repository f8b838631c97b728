/*
 * Builds the settings pages one at a time and corrects the scroll position after each, so that the
 * page asked for, or else what was in view, stays put. ScrollTo picks the target, StartBuilding
 * makes it and sets off the idle loop, and Build inserts each page at its place. New positions are
 * valid only once Settle has laid the column out. Scrolling by the user releases the target, and
 * anchors then decide the position.
 */
#include "Panels/Settings/SettingsPageStack.h"

#include "CoreComponents/HighlightOnVisibleControl.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Platform/Dispatcher.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

namespace Vistaloom {
namespace {

constexpr int PageSpacing = 16;
constexpr int ScrollMilliseconds = 200;

} // namespace

SettingsPageStack::SettingsPageStack(SettingsViewModel& viewModel, QScrollArea& scrollArea)
    : viewModel(viewModel),
      scrollArea(scrollArea),
      column(Column({})),
      entries(SettingsPages(viewModel.Features())),
      pages(entries.size()),
      scrolling(scrollArea.verticalScrollBar(), "value") {
    column->setSpacing(PageSpacing);
    setLayout(column);

    scrolling.setDuration(ScrollMilliseconds);
    scrolling.setEasingCurve(QEasingCurve::OutCubic);
    connect(&scrolling, &QPropertyAnimation::finished, this, [this] {
        if (flashOnArrival)
            pages[target]->Pulse();
    });
    // Qt emits this for actions on the bar and not for setValue, so the corrections made by this
    // class do not release the target.
    connect(scrollArea.verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        isHoldingTarget = false;
        scrolling.stop();
    });
    connect(scrollArea.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!isKeepingAnchor)
            RememberWhatIsInView();
    });
}

int SettingsPageStack::StackTop() const {
    return scrollArea.widget() ? mapTo(scrollArea.widget(), QPoint()).y() : 0;
}

// Probes down the middle of the stack in steps of 2, for at most four page gaps; if it finds
// nothing, the former anchor stays.
void SettingsPageStack::RememberWhatIsInView() {
    // The first control or card below the top edge; a gap between cards has none.
    const int top = scrollArea.verticalScrollBar()->value() - StackTop();
    QWidget* found = nullptr;
    for (int y = std::max(top, 0); !found && y < std::max(top, 0) + Theme::Scaled(PageSpacing * 4); y += 2)
        found = childAt(width() / 2, y);
    if (found) {
        viewAnchor = found;
        viewAnchorOffset = top - found->mapTo(this, QPoint()).y();
    }
}

void SettingsPageStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() == event->oldSize().width() || (!viewAnchor && !isHoldingTarget))
        return;
    // Laying out can move the bar, and without the flag its valueChanged would replace the anchor
    // before it has been used.
    const QScopedValueRollback keeping(isKeepingAnchor, true);
    Settle();
    // An anchor that began 20 above the top edge and now lies at 620 gives 640, so the same part
    // of it meets the edge.
    const int top = isHoldingTarget ? pages[target]->y() : viewAnchor->mapTo(this, QPoint()).y() + viewAnchorOffset;
    scrollArea.verticalScrollBar()->setValue(StackTop() + top);
}

bool SettingsPageStack::IsComplete() const {
    return std::ranges::count(pages, nullptr) == 0;
}

void SettingsPageStack::StartBuilding() {
    if (std::exchange(hasStarted, true))
        return;
    Build(target);
    BuildRemainingPages();
}

void SettingsPageStack::ScrollTo(SettingsPanelSection section) {
    const auto entry = std::ranges::find(entries, section, &SettingsPageEntry::Section);
    if (entry == entries.end())
        return;
    scrolling.stop();
    target = entry - entries.begin();
    // While pages are missing, the view jumps and holds, because each page built above would shift
    // the goal of an animation.
    isHoldingTarget = !IsComplete();
    StartBuilding();
    Build(target);
    Settle();

    QScrollBar& bar = *scrollArea.verticalScrollBar();
    const int top = pages[target]->y();
    if (isHoldingTarget) {
        bar.setValue(top);
    } else if (std::min(top, bar.maximum()) == bar.value()) {
        pages[target]->Pulse();
    } else {
        // With the page at 900 and a maximum of 700, scrolling ends at 700 and the page stays
        // below the top edge, so it flashes on arrival.
        flashOnArrival = top > bar.maximum();
        scrolling.setStartValue(bar.value());
        scrolling.setEndValue(std::min(top, bar.maximum()));
        scrolling.start();
    }
}

Task<> SettingsPageStack::BuildRemainingPages() {
    while (!IsComplete()) {
        co_await Yield(Priority::Idle);
        // The nearest that is missing, and of two as near the one below, which fills the view.
        for (std::size_t distance = 1; distance < pages.size(); ++distance) {
            // With five pages and target 2 the order is 3, 1, 4, 0. The target is read afresh
            // after each yield, so a new request redirects the rest.
            const bool isMissingBelow = target + distance < pages.size() && !pages[target + distance];
            if (isMissingBelow || (distance <= target && !pages[target - distance])) {
                Build(isMissingBelow ? target + distance : target - distance);
                break;
            }
        }
    }
    PutTabStopsInOrder();
}

void SettingsPageStack::Build(std::size_t index) {
    if (pages[index])
        return;
    QScrollBar& bar = *scrollArea.verticalScrollBar();
    const auto inView = std::ranges::find_if(
        pages, [&](const QWidget* page) { return page && page->y() + page->height() > bar.value(); });
    const QWidget* anchor = inView == pages.end() ? nullptr : *inView;
    // With the bar at 500 and the anchor at 400 the offset is 100; if the new page pushes the
    // anchor to 700, the bar goes to 800 and the view looks unmoved.
    const int anchorOffset = anchor ? bar.value() - anchor->y() : 0;

    const SettingsPageEntry& entry = entries[index];
    QVBoxLayout* content = Column({new Label(entry.Title, TextRole::Section), entry.Create(viewModel)});
    pages[index] = new HighlightOnVisibleControl(Group(content));
    // The column holds only built pages: index 4 with pages 1 and 2 missing goes to place 2.
    const auto pagesAbove = index - std::count(pages.begin(), pages.begin() + std::ptrdiff_t(index), nullptr);
    column->insertWidget(static_cast<int>(pagesAbove), pages[index]);
    pages[index]->show();

    Settle();
    if (isHoldingTarget)
        bar.setValue(pages[target]->y());
    else if (anchor)
        bar.setValue(anchor->y() + anchorOffset);
}

/// Tab follows the order in which controls were added, and pages are not built from top to bottom.
void SettingsPageStack::PutTabStopsInOrder() {
    // Collected first and linked afterwards, because setTabOrder changes the very chain that the
    // loop follows. That chain is a ring, so the loop ends when it is back at this widget.
    std::vector<std::vector<QWidget*>> stops(pages.size());
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || !isAncestorOf(widget))
            continue;
        const auto page = std::ranges::find_if(pages, [&](QWidget* p) { return p->isAncestorOf(widget); });
        stops[page - pages.begin()].push_back(widget);
    }
    QWidget* previous = nullptr;
    for (const std::vector<QWidget*>& ofPage : stops)
        for (QWidget* stop : ofPage)
            if (QWidget* before = std::exchange(previous, stop))
                setTabOrder(before, stop);
}

// The stack must already lie inside scrollArea, since the walk up the parents ends only there.
void SettingsPageStack::Settle() {
    // Each layout asks the one around it, up to the scroll area, which sizes its content and sets its range.
    for (QWidget* widget = this; widget != &scrollArea; widget = widget->parentWidget())
        QCoreApplication::sendPostedEvents(widget, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(&scrollArea, QEvent::LayoutRequest);
}

} // namespace Vistaloom
