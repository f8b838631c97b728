/*
 * Measures how long a thread's event loop is kept from handling events. RunUntilMeasured does so
 * from inside, with a timer on the loop it runs, and RunUntil and RunUntilIdle build on it.
 * EventLoopWatchdog does so from outside, with a thread that posts pings to the loop and times the
 * answers.
 */
#include "Support/EventLoopHold.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <ctime>

#include <pthread.h>

namespace Vistaloom::Testing {

// The longest gap between two timeouts is the longest hold: a handler that runs for 40 ms delays
// the next timeout by about as much. Processor time is kept beside wall time, which tells a busy
// thread from one that was blocked. Even an idle loop shows about 1 ms, the timer's interval.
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
        // Taken again after isDone, so that the cost of the check does not count as a hold.
        last = Clock::now();
        lastThread = threadNow();
    });
    heartbeat.start(1);
    loop.exec();
    return longest;
}

EventLoopWatchdog::EventLoopWatchdog() {
    // Must run on the thread to be watched, and before the watching thread starts, since Watch
    // reads this clock.
    pthread_getcpuclockid(pthread_self(), &interfaceClock);
    thread = std::thread([this] { Watch(); });
}

EventLoopWatchdog::~EventLoopWatchdog() {
    {
        // Setting the flag under the mutex keeps Watch from missing the wake-up between its check
        // and its sleep. The lock must be released before the join, because Watch needs it to
        // finish.
        const std::scoped_lock lock(mutex);
        isStopping = true;
    }
    answered.notify_all();
    thread.join();
}

void EventLoopWatchdog::Watch() {
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    const auto processorNow = [this] {
        timespec time{};
        clock_gettime(interfaceClock, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    };
    std::unique_lock lock(mutex);
    while (!isStopping) {
        const std::uint64_t request = ++asked;
        const auto sent = Clock::now();
        const double sentProcessor = processorNow();
        QMetaObject::invokeMethod(
            &receiver,
            [this, request] {
                {
                    const std::scoped_lock answer(mutex);
                    answers = std::max(answers, request);
                }
                answered.notify_all();
            },
            Qt::QueuedConnection);
        // Waiting releases the mutex, which the posted answer needs. There is no timeout, so a
        // hold is recorded once the loop answers.
        answered.wait(lock, [&] { return isStopping || answers >= request; });
        if (isStopping)
            break;
        const double waited = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (waited > longest.load()) {
            longest = waited;
            longestProcessor = processorNow() - sentProcessor;
        }
        // A ping every few milliseconds, as a window manager's.
        answered.wait_for(lock, 5ms, [&] { return isStopping; });
    }
}

bool RunUntilIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    constexpr auto roundTrip = std::chrono::milliseconds(8);
    const auto end = Clock::now() + limit;
    auto last = Clock::now();
    auto quietSince = last;
    bool isIdle = false;
    RunUntil([&] {
        const auto now = Clock::now();
        // Beats come about 1 ms apart, so a gap above 8 ms means the loop was busy, and the quiet
        // period starts anew. With a quiet of 50 ms, a long gap that ends at 30 ms allows idleness
        // from 80 ms on.
        if (now - last > roundTrip)
            quietSince = now;
        last = now;
        isIdle = now - quietSince >= quiet;
        return isIdle || now >= end;
    });
    // False means that the limit passed first.
    return isIdle;
}

double RunUntil(const std::function<bool()>& isDone) {
    return RunUntilMeasured(isDone).WallMilliseconds;
}

} // namespace Vistaloom::Testing
