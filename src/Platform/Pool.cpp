#include "Platform/Pool.h"

#include <condition_variable>
#include <deque>
#include <thread>

#include <pthread.h>

namespace Vistaloom {

namespace {

/// Starts its threads as they are needed, and keeps them.
class Pool {
public:
    static Pool& Instance() {
        // Never destroyed: a thread stuck on a dead network share must not keep the process from ending.
        static auto& pool = *new Pool;
        return pool;
    }

    void Add(std::function<void()> work) {
        const std::scoped_lock lock(mutex);
        queue.push_back(std::move(work));
        if (++unfinished > threadCount && threadCount < threadLimit) {
            std::thread([this] { Serve(); }).detach();
            ++threadCount;
        }
        workAdded.notify_one();
    }

    bool WaitUntilIdle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return becameIdle.wait_for(lock, limit, [this] { return unfinished == 0; });
    }

private:
    [[noreturn]] void Serve() {
        pthread_setname_np(pthread_self(), "pool");
        std::unique_lock lock(mutex);
        for (;;) {
            workAdded.wait(lock, [this] { return !queue.empty(); });
            auto work = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            std::exchange(work, nullptr)();
            lock.lock();
            if (--unfinished == 0)
                becameIdle.notify_all();
        }
    }

    const unsigned threadLimit = std::max(16u, 3 * std::thread::hardware_concurrency());
    std::mutex mutex;
    std::condition_variable workAdded;
    std::condition_variable becameIdle;
    std::deque<std::function<void()>> queue;
    unsigned threadCount = 0;
    unsigned unfinished = 0;
};

} // namespace

void Detail::QueueOnPool(std::function<void()> work) {
    Pool::Instance().Add(std::move(work));
}

bool WaitForPool(std::chrono::milliseconds limit) {
    return Pool::Instance().WaitUntilIdle(limit);
}

} // namespace Vistaloom
