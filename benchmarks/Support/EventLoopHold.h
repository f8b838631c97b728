// How long the interface thread is held while work goes on.
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

namespace Vistaloom::Testing {

/// Runs the event loop until `isDone`, and tells the longest time in milliseconds for which the loop did not come
/// round.
double RunUntil(const std::function<bool()>& isDone);

struct EventLoopHolds {
    /// By the clock, as a user waits: on a busy machine this includes the time the thread waited for a core.
    double WallMilliseconds = 0;
    /// By the processor time of the interface thread alone: what the program's own work held it.
    double ThreadMilliseconds = 0;
};
/// The same, measured both ways.
EventLoopHolds RunUntilMeasured(const std::function<bool()>& isDone);

/// Runs the event loop until it has come round within a few milliseconds all through `quiet`: the window has nothing
/// left to do, not even idle work in slices. False when that did not come within `limit`.
bool RunUntilIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

/// A thread that asks the interface thread for an answer every few milliseconds, one request at a time, as a window
/// manager's ping does, and keeps the longest wait for one: the hold that a user meets as a frozen window, whatever
/// holds the thread, be it a timer's work, a layout, a paint or a deletion. Made and read on the interface thread.
class EventLoopWatchdog {
public:
    EventLoopWatchdog();
    ~EventLoopWatchdog();
    EventLoopWatchdog(const EventLoopWatchdog&) = delete;
    EventLoopWatchdog& operator=(const EventLoopWatchdog&) = delete;

    /// Since the start, or the last reset.
    double LongestMilliseconds() const { return longest.load(); }
    /// The processor time that the interface thread spent in its longest hold by that measure: on a busy machine a
    /// hold also holds the time that the thread waited for a core.
    double LongestProcessorMilliseconds() const { return longestProcessor.load(); }
    void Reset() {
        longest = 0;
        longestProcessor = 0;
    }

private:
    void Watch();

    /// Answers on the interface thread; it goes last, taking any request still queued with it.
    QObject receiver;
    std::mutex mutex;
    std::condition_variable answered;
    std::uint64_t asked = 0;
    std::uint64_t answers = 0;
    bool isStopping = false;
    std::atomic<double> longest = 0;
    std::atomic<double> longestProcessor = 0;
    /// The processor clock of the interface thread.
    clockid_t interfaceClock{};
    std::thread thread;
};

} // namespace Vistaloom::Testing
