#include "Support/EventLoopHold.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace Vistaloom::Testing {

EventLoopHolds RunUntilMeasured(const std::function<bool()>& isDone) {
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    const auto threadNow = [] {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    };
    QEventLoop loop;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    auto last = Clock::now();
    double lastThread = threadNow();
    EventLoopHolds longest;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest.WallMilliseconds = std::max(longest.WallMilliseconds, Milliseconds(Clock::now() - last).count());
        longest.ThreadMilliseconds = std::max(longest.ThreadMilliseconds, threadNow() - lastThread);
        if (isDone())
            loop.quit();
        last = Clock::now();
        lastThread = threadNow();
    });
    heartbeat.start(1);
    loop.exec();
    return longest;
}

double RunUntil(const std::function<bool()>& isDone) {
    return RunUntilMeasured(isDone).WallMilliseconds;
}

} // namespace Vistaloom::Testing
