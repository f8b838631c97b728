/*
 * Keeps the line between two fingers and reports each change of it as a scale, a centre and a
 * shift of that centre. Any other number of fingers, or the end of the touch, drops the line, so
 * the next pair starts anew.
 */
#include "MainView/Input/TouchPinchListener.h"

#include <QTouchEvent>
#include <QWidget>

namespace Vistaloom {

bool TouchPinchListener::HandleInput(QWindow&, QEvent& event) {
    const QEvent::Type type = event.type();
    if (type == QEvent::TouchEnd || type == QEvent::TouchCancel)
        fingers.reset();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate)
        return false;

    const auto& touch = static_cast<QTouchEvent&>(event);
    if (touch.pointCount() != 2 || touch.isEndEvent() || touch.deviceType() != QInputDevice::DeviceType::TouchScreen) {
        fingers.reset();
        return false;
    }
    const auto place = [&](int index) { return view.mapFromGlobal(touch.points()[index].globalPosition()); };
    const QLineF now(place(0), place(1));
    // A new pair is compared with itself, which gives a factor of 1 and no shift. Fingers that
    // part from 100 to 150 give 1.5.
    const QLineF before = std::exchange(fingers, now).value_or(now);
    if (now.length() > 0 && before.length() > 0)
        Q_EMIT Pinched(now.length() / before.length(), now.center(), now.center() - before.center());
    return false;
}

} // namespace Vistaloom
