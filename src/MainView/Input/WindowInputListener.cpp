/*
 * Installs itself as an event filter on a top-level widget and on its system window. Events of the
 * latter go to HandleInput; the widget is watched only for being shown.
 */
#include "MainView/Input/WindowInputListener.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace Vistaloom {

WindowInputListener::WindowInputListener(QWidget& partOfWindow) : window(*partOfWindow.window()) {
    window.installEventFilter(this);
    Listen();
}

/// A widget has no system window until it is first shown.
void WindowInputListener::Listen() {
    if (QWindow* handle = window.windowHandle())
        handle->installEventFilter(this);
}

bool WindowInputListener::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWindowType())
        return HandleInput(*static_cast<QWindow*>(watched), *event);
    // Installing the same filter again does not make it run twice, so each showing may do this.
    if (event->type() == QEvent::Show)
        Listen();
    return false;
}

} // namespace Vistaloom
