// Threads that take work from one queue, started as the work comes, up to a limit, and kept. Never destroyed: work
// stuck on a dead network share, or a job still at work, must not keep the process from ending. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace Vistaloom {

class ThreadQueue {
public:
    /// Each thread is named `name` and runs `onStart` once, before its first work.
    ThreadQueue(const char* name, unsigned threadLimit, std::function<void()> onStart = {});
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    /// Queues `work`; work added `first` goes before all other that waits.
    void Add(std::function<void()> work, bool first = false);

    /// Whether no work is queued or running before the time is up.
    bool WaitUntilIdle(std::chrono::milliseconds limit);

private:
    [[noreturn]] void Serve();

    const char* const name;
    const unsigned threadLimit;
    const std::function<void()> onStart;
    std::mutex mutex;
    std::condition_variable workAdded;
    std::condition_variable becameIdle;
    std::deque<std::function<void()>> queue;
    unsigned threadCount = 0;
    /// Queued or running.
    unsigned unfinished = 0;
};

} // namespace Vistaloom
