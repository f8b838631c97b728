// Ticks once for each refresh of the screen while it runs, and measures the time for which it has run. Animations
// read the time rather than count the ticks, so a slow frame does not slow them down. Interface thread.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace Vistaloom {

class FrameClock : public QObject {
    Q_OBJECT

public:
    explicit FrameClock(QObject* parent = nullptr);

    /// Goes on from where it was paused.
    void Start();
    void Pause();
    /// Pauses, at zero.
    void Reset();

    bool IsRunning() const { return timer.isActive(); }
    double Seconds() const;

Q_SIGNALS:
    void Tick();

private:
    QTimer timer;
    QElapsedTimer sinceStart;
    double secondsBeforeStart = 0;
};

} // namespace Vistaloom
