/*
 * Runs queued work on detached threads that share one queue under a mutex. Add counts the work and
 * may start a thread; Serve takes work from the front, runs it unlocked and counts it off, which
 * wakes WaitUntilIdle at zero.
 */
#include "Platform/ThreadQueue.h"

#include <thread>

#include <pthread.h>

namespace Vistaloom {

ThreadQueue::ThreadQueue(const char* name, unsigned threadLimit, std::function<void()> onStart)
    : name(name), threadLimit(threadLimit), onStart(std::move(onStart)) {}

void ThreadQueue::Add(std::function<void()> work, bool first) {
    const std::scoped_lock lock(mutex);
    if (first)
        queue.push_front(std::move(work));
    else
        queue.push_back(std::move(work));
    // A thread more while there is more work than threads.
    if (++unfinished > threadCount && threadCount < threadLimit) {
        // With a limit of 2, the first two of three pending works start a thread each and the
        // third waits.
        std::thread([this] { Serve(); }).detach();
        ++threadCount;
    }
    workAdded.notify_one();
}

bool ThreadQueue::WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return becameIdle.wait_for(lock, limit, [this] { return unfinished == 0; });
}

void ThreadQueue::Serve() {
    pthread_setname_np(pthread_self(), name);
    if (onStart)
        onStart();
    std::unique_lock lock(mutex);
    for (;;) {
        workAdded.wait(lock, [this] { return !queue.empty(); });
        auto work = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        // Emptied as it runs, so its captures are gone before the work counts as finished.
        std::exchange(work, nullptr)();
        lock.lock();
        if (--unfinished == 0)
            becameIdle.notify_all();
    }
}

} // namespace Vistaloom
