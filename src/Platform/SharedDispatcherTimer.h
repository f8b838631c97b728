// One periodic timer for several users. It runs only while somebody holds a use, so an idle window sleeps.
// Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"

#include <QTimer>

namespace Vistaloom {

class SharedDispatcherTimer : public QObject {
    Q_OBJECT

public:
    explicit SharedDispatcherTimer(std::chrono::milliseconds interval, QObject* parent = nullptr);

    CustomDeferral Use() { return uses.GetDeferral(); }
    bool IsRunning() const { return uses.IsDeferred(); }
    std::chrono::milliseconds Interval() const { return timer.intervalAsDuration(); }

    /// There are no ticks while the machine sleeps; the uses stay.
    void SetSuspended(bool suspended);

Q_SIGNALS:
    void Tick();

private:
    void Update();

    QTimer timer;
    CustomDeferralSource uses{[this] { Update(); }};
    bool isSuspended = false;
};

} // namespace Vistaloom
