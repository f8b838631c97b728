#include "CoreComponents/Flyouts/ClosingClick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWindow>

namespace Vistaloom {

ClosingClick& ClosingClick::Of(QWindow& window) {
    if (auto* existing = window.findChild<ClosingClick*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new ClosingClick(window);
}

// Made after the window's own listeners, it sees each event before them.
ClosingClick::ClosingClick(QWindow& window) : QObject(&window) {
    window.installEventFilter(this);
}

void ClosingClick::CardClosed(const QWidget& card) {
    // What came just before the card closed is taken to have closed it.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const QWidget* target = lastPress.Target;
    if (target && (target == &card || card.isAncestorOf(target))) {
        // A press held down as the card goes began on it: its release is the card's too, however long it is held.
        keptButtons |= QGuiApplication::mouseButtons();
        if (lastPress.Since.elapsed() < interval)
            closingPress = lastPress;
    }
    if (heldKey && sinceKey.elapsed() < interval)
        keptKey = heldKey;
}

bool ClosingClick::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: return KeepsMouse(static_cast<const QMouseEvent&>(*event));
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.isAutoRepeat())
            return keptKey == key.key();
        keptKey = 0;
        heldKey = key.key();
        sinceKey.start();
        return false;
    }
    case QEvent::KeyRelease:
        if (const auto& key = static_cast<const QKeyEvent&>(*event); !key.isAutoRepeat() && key.key() == heldKey)
            heldKey = keptKey = 0;
        return false;
    default: return false;
    }
}

bool ClosingClick::KeepsMouse(const QMouseEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // As Qt tells a double click: from press to press, in the system's time, near the same place.
        const bool isSecondClick = closingPress && event.timestamp() >= closingPress->Timestamp &&
                                   event.timestamp() - closingPress->Timestamp <
                                       quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
                                   (event.globalPosition() - closingPress->Position).manhattanLength() <=
                                       QGuiApplication::styleHints()->mouseDoubleClickDistance();
        if (isSecondClick) {
            keptButtons.setFlag(event.button());
            return true;
        }
        closingPress.reset();
        keptButtons.setFlag(event.button(), false); // A release that went astray keeps back no later one.
        if (event.type() == QEvent::MouseButtonPress) {
            lastPress = {QApplication::widgetAt(event.globalPosition().toPoint()),
                         event.globalPosition(),
                         event.timestamp(),
                         {}};
            lastPress.Since.start();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (!keptButtons.testFlag(event.button()))
            return false;
        keptButtons.setFlag(event.button(), false);
        return true;
    case QEvent::MouseMove: return event.buttons().testAnyFlags(keptButtons);
    default: return false;
    }
}

} // namespace Vistaloom
