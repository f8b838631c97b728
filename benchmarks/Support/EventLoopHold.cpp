#include "Support/EventLoopHold.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace Vistaloom::Testing {

double RunUntil(const std::function<bool()>& isDone) {
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    QEventLoop loop;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    auto last = Clock::now();
    Milliseconds longest{};
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max<Milliseconds>(longest, Clock::now() - last);
        if (isDone())
            loop.quit();
        last = Clock::now();
    });
    heartbeat.start(1);
    loop.exec();
    return longest.count();
}

} // namespace Vistaloom::Testing
