#include "CoreComponents/Flyouts/ClosingClick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <utility>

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
    // Also the key whose release closed it, as a button's Space does: that release may be the first of its repeats.
    if (const int key = heldKey ? heldKey : releasedKey; key && sinceKey.elapsed() < interval)
        keptKey = key;
}

bool ClosingClick::eventFilter(QObject*, QEvent* event) {
    if (isLettingGo)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: return KeepsMouse(static_cast<const QMouseEvent&>(*event));
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // X11 sends the repeats of a held key as a release and a press at one time, which Qt does not always tell as
        // repeats. They begin only once the key has been held a while: a key tapped twice within a millisecond, as
        // the program's own and made-up input may be, is pressed twice.
        constexpr quint64 repeatDelay = 100; // Milliseconds; the keyboard's own is longer.
        const bool isRepeat = key.isAutoRepeat() || (key.key() == releasedKey && key.timestamp() == releasedAt &&
                                                     releasedAt - pressedAt >= repeatDelay);
        releasedKey = 0;
        heldKey = key.key();
        sinceKey.start();
        if (isRepeat)
            return keptKey == key.key();
        keptKey = 0;
        pressedAt = key.timestamp();
        return false;
    }
    case QEvent::KeyRelease:
        if (const auto& key = static_cast<const QKeyEvent&>(*event); !key.isAutoRepeat() && key.key() == heldKey) {
            releasedKey = std::exchange(heldKey, 0);
            releasedAt = key.timestamp();
            sinceKey.start();
        }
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
        LetGo(event);
        return true;
    case QEvent::MouseMove: return event.buttons().testAnyFlags(keptButtons);
    default: return false;
    }
}

void ClosingClick::LetGo(const QMouseEvent& release) {
    // Qt sends a press's release, and every move until it, to the control that had the press, even once its card has
    // gone; without one that control stays pressed or dragging, and no other widget gets the pointer until the next
    // press. Made far from every widget, the release lets it go without acting: a button is not clicked, a drag ends.
    const QPointF nowhere(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
    QMouseEvent away(QEvent::MouseButtonRelease, nowhere, nowhere, release.globalPosition(), release.button(),
                     release.buttons(), release.modifiers(), release.pointingDevice());
    away.setTimestamp(release.timestamp());
    isLettingGo = true;
    QCoreApplication::sendEvent(parent(), &away);
    isLettingGo = false;
}

} // namespace Vistaloom
