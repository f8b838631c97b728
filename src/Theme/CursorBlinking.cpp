/*
 * An application-wide event filter and a single-shot timer set the cursor flash time to 0 after
 * ten seconds without input. Input restarts the countdown and, if the blinking had stopped, first
 * puts the desktop's flash time back. That time is read before the filter is made, since later the
 * style hint may hold the 0 set here.
 */
#include "Theme/CursorBlinking.h"

#include <QApplication>
#include <QStyleHints>
#include <QTimer>

#include <chrono>

namespace Vistaloom::Theme {

namespace {

/// As long as the desktop's text boxes blink after the last key.
constexpr auto blinkingAfterInput = std::chrono::seconds(10);

class CursorBlinking final : public QObject {
public:
    CursorBlinking(QCoreApplication& app, int flashTime) : QObject(&app), flashTime(flashTime) {
        stop.setSingleShot(true);
        stop.setInterval(blinkingAfterInput);
        connect(&stop, &QTimer::timeout, this, [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
        stop.start();
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            // A running timer means that the blinking has not been stopped, so the hint is set
            // only at the first input after a pause.
            if (!stop.isActive())
                QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
            stop.start();
            break;
        default: break;
        }
        return false;
    }

private:
    /// The desktop's.
    const int flashTime;
    QTimer stop;
};

} // namespace

void StopCursorBlinkingWhenIdle() {
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // A desktop whose cursors stand still has nothing to stop.
    if (auto* app = QCoreApplication::instance(); app && flashTime > 0)
        new CursorBlinking(*app, flashTime);
}

} // namespace Vistaloom::Theme
