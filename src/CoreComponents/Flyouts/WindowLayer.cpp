#include "CoreComponents/Flyouts/WindowLayer.h"

#include "CoreComponents/Flyouts/ClosingClick.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWindow>

namespace Vistaloom {
namespace {

void ScrollIntoView(QWidget& widget) {
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(ancestor))
            ShowWhole(*area, widget, 0, Theme::Spacing);
}

/// The card's surface and shadow, beneath its content. It is a widget of its own so that, moved or resized, it has all
/// that it leaves repainted: an update of the layer would leave out what lies outside a shrinking mask, and one of the
/// window what opaque widgets cover beneath.
class CardFrame final : public QWidget {
public:
    explicit CardFrame(QWidget* layer) : QWidget(layer) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    static QRect Around(const QRect& card) { return card + QMargins(1, 1, 1, 1) * FloatingShadowReach; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintFloatingCard(painter, rect() - QMargins(1, 1, 1, 1) * FloatingShadowReach, Theme::Colors(*this));
    }
};

} // namespace

WindowLayer::WindowLayer(bool holdsKeys) : frame(new CardFrame(this)) {
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);
    if (holdsKeys)
        connect(qApp, &QApplication::focusChanged, this, &WindowLayer::KeepFocus);
}

WindowLayer::~WindowLayer() {
    // The widget that is left while QWidget's destructor runs moves the focus too, and is no layer any more.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void WindowLayer::Present(QWidget& host, QWidget* newOpener) {
    if (parentWidget() != &host)
        setParent(&host);
    host.installEventFilter(this);
    if (QWindow* handle = host.window()->windowHandle())
        ClosingClick::Of(*handle);
    opener = newOpener;
    if (QWidget* focused = host.window()->focusWidget(); !IsWithin(focused, *this))
        previousFocus = focused;

    setGeometry(host.rect());
    // Placed before it shows, so that the button under a resting pointer is the one that looks hovered.
    Arrange();
    raise();
    show();
    // Shown, the content settles (a menu hides the separators that it does not need): the card takes its final place
    // before it is first painted, so that no first, wrong placement is left on the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Arrange();
    setFocus(Qt::OtherFocusReason);
}

void WindowLayer::Dismiss() {
    const QPointer self(this); // A text box commits as it loses the focus, and its owner may do anything.
    if (QWindow* handle = window()->windowHandle(); handle && isVisible())
        ClosingClick::Of(*handle).CardClosed(*this);
    // A card that went while it had the focus leaves none.
    if (QWidget* focused = window()->focusWidget(); isVisible() && (!focused || IsWithin(focused, *this))) {
        isDismissing = true;
        if (previousFocus && previousFocus->isVisible() && previousFocus->isEnabled())
            previousFocus->setFocus(Qt::OtherFocusReason);
        else
            window()->setFocus(Qt::OtherFocusReason);
        if (!self)
            return;
        isDismissing = false;
    }
    if (self)
        hide();
}

void WindowLayer::KeepFocus(QWidget* old, QWidget* now) {
    const QWidget* host = parentWidget();
    if (isHidden() || isDismissing || !host || !now || now->window() != window() || IsWithin(now, *this))
        return;
    // A card above this one looks after the focus itself, and hands it back when it goes; one beneath gets none.
    for (const QWidget* ancestor = now; ancestor; ancestor = ancestor->parentWidget())
        if (ancestor != this && qobject_cast<const WindowLayer*>(ancestor)) {
            const QObjectList& stack = host->children();
            const bool isBeneath = ancestor->parentWidget() == host &&
                                   stack.indexOf(ancestor) < stack.indexOf(static_cast<const QObject*>(this));
            if (!isBeneath)
                return;
            break;
        }
    // Something behind took the focus, such as a text box that the end of its save enabled again. It is the control
    // that gets the focus back when this goes; until then the keys stay here.
    previousFocus = now;
    QWidget* back = old && IsWithin(old, *this) && old->isVisible() && old->isEnabled() ? old : nullptr;
    if (!back) {
        const QWidgetList stops = TabStopsInReadingOrder(*this);
        back = stops.isEmpty() ? this : stops.front();
    }
    back->setFocus(Qt::OtherFocusReason);
}

void WindowLayer::Arrange() {
    cardRect = ArrangeCard();
    frame->setGeometry(CardFrame::Around(cardRect));
    frame->setVisible(!cardRect.isEmpty());
    frame->lower();
    CardPlaced(cardRect);
    // Rows made or moved under a resting pointer keep the hover of the place where they were first shown.
    for (QWidget* child : findChildren<QWidget*>())
        Theme::ForgetPointerIfGone(*child);
}

bool WindowLayer::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && !isHidden())
        Arrange();
    return QWidget::event(event);
}

bool WindowLayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parent() && !isHidden()) {
        resize(parentWidget()->size());
        Arrange();
    }
    return false;
}

bool WindowLayer::focusNextPrevChild(bool next) {
    QWidgetList stops = TabStopsInReadingOrder(*this);
    // With no stop left, as when the focused rows go, the card keeps the focus itself: its keys still reach it.
    if (stops.isEmpty()) {
        if (isVisible() && !hasFocus())
            setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!next)
        std::ranges::reverse(stops);
    QWidget* focused = window()->focusWidget();
    QWidget* stop = stops[(stops.indexOf(focused) + 1) % stops.size()];
    // A key shows where the focus went. A focused control that hides, as when a rename ends or its rows are built
    // anew, only hands the focus on, which the pointer's user need not see.
    if (focused && !focused->isVisible()) {
        stop->setFocus(Qt::OtherFocusReason);
        return true;
    }
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ScrollIntoView(*stop);
    return true;
}

void WindowLayer::FocusOuterStop(bool last) {
    const QWidgetList stops = TabStopsInReadingOrder(*this);
    if (stops.isEmpty())
        return;
    QWidget* stop = last ? stops.back() : stops.front();
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    stop->setFocus(last ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    ScrollIntoView(*stop);
}

void WindowLayer::mousePressEvent(QMouseEvent* event) {
    // The second half of the double click that opened the card must not close it again.
    if (event->type() == QEvent::MouseButtonPress && !cardRect.contains(event->pos()))
        Q_EMIT PressedOutside();
}

bool IsWithin(const QWidget* widget, const QWidget& container) {
    while (widget && widget != &container) {
        const auto* layer = qobject_cast<const WindowLayer*>(widget);
        widget = layer && layer->Opener() ? layer->Opener() : widget->parentWidget();
    }
    return widget != nullptr;
}

} // namespace Vistaloom
