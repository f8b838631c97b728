#include "Platform/JobThreads.h"

#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Vistaloom::JobThreads {
namespace {

/// The least priority of a thread of the normal kind. (One of the idle kind would give way to every program of the
/// machine too, where a nice value gives way within this one and leaves it its share of the cores.)
constexpr int jobNice = 19;

thread_local bool isJobThread = false;

/// Starts its threads as work comes, and keeps them.
class Threads {
public:
    /// Never destroyed: a job may still be at work while the program exits.
    static Threads& Instance() {
        static auto* const threads = new Threads;
        return *threads;
    }

    void Post(std::function<void()> work, bool first) {
        const std::scoped_lock lock(mutex);
        if (first)
            queue.push_front(std::move(work));
        else
            queue.push_back(std::move(work));
        if (queue.size() > idle && started < Count()) {
            ++started;
            std::thread([this] { Serve(); }).detach();
        }
        added.notify_one();
    }

private:
    [[noreturn]] void Serve() {
        pthread_setname_np(pthread_self(), "job");
        LowerToJobPriority(gettid());
        isJobThread = true;
        const JobWork asAJob;
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            added.wait(lock, [this] { return !queue.empty(); });
            --idle;
            auto work = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            std::exchange(work, nullptr)();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable added;
    std::deque<std::function<void()>> queue;
    unsigned started = 0;
    unsigned idle = 0;
};

} // namespace

unsigned Count() {
    return SystemCores::Usable();
}

void Post(std::function<void()> work, bool first) {
    Threads::Instance().Post(std::move(work), first);
}

bool IsOne() {
    return isJobThread;
}

void LowerToJobPriority(pid_t id) {
    // Both only lower, which needs no privilege; should either fail, the job runs as the window does.
    const sched_param none{.sched_priority = 0};
    sched_setscheduler(id, SCHED_BATCH, &none);
    setpriority(PRIO_PROCESS, static_cast<id_t>(id), jobNice);
}

} // namespace Vistaloom::JobThreads
