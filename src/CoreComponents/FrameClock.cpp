/*
 * Drives animations from one precise timer whose timeouts become Tick, and adds the time of
 * earlier runs, kept in secondsBeforeStart, to that of the current run.
 */
#include "CoreComponents/FrameClock.h"

#include <QGuiApplication>
#include <QScreen>

namespace Vistaloom {

FrameClock::FrameClock(QObject* parent) : QObject(parent) {
    timer.setTimerType(Qt::PreciseTimer);
    timer.callOnTimeout(this, &FrameClock::Tick);
}

void FrameClock::Start() {
    if (IsRunning())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Clamped, so a 144 Hz screen gets a tick every 8 ms, as a 120 Hz one does.
    timer.start(static_cast<int>(1000 / std::clamp(screen ? screen->refreshRate() : 60, 60.0, 120.0)));
    sinceStart.start();
}

void FrameClock::Pause() {
    // Read before the timer stops, as Seconds() leaves out the current run after that.
    secondsBeforeStart = Seconds();
    timer.stop();
}

void FrameClock::Reset() {
    timer.stop();
    secondsBeforeStart = 0;
}

double FrameClock::Seconds() const {
    return secondsBeforeStart + (IsRunning() ? static_cast<double>(sinceStart.nsecsElapsed()) / 1e9 : 0);
}

} // namespace Vistaloom
