/*
 * Drives one QTimer from two conditions, uses held and not suspended, both settled in Update().
 */
#include "Platform/SharedDispatcherTimer.h"

namespace Vistaloom {

SharedDispatcherTimer::SharedDispatcherTimer(std::chrono::milliseconds interval, QObject* parent) : QObject(parent) {
    timer.setInterval(interval);
    timer.callOnTimeout(this, &SharedDispatcherTimer::Tick);
}

void SharedDispatcherTimer::SetSuspended(bool suspended) {
    isSuspended = suspended;
    Update();
}

// An active timer is left alone, since QTimer's start() would begin its interval anew.
void SharedDispatcherTimer::Update() {
    if (!IsRunning() || isSuspended)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
}

} // namespace Vistaloom
