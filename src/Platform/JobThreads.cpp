#include "Platform/JobThreads.h"

#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"
#include "Platform/ThreadQueue.h"

#include <exception>
#include <future>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Vistaloom::JobThreads {
namespace {

/// The least priority of a thread of the normal kind. (One of the idle kind would give way to every program of the
/// machine too, where a nice value gives way within this one and leaves it its share of the cores.)
constexpr int jobNice = 19;

thread_local bool isJobThread = false;

ThreadQueue& Starter() {
    static auto& starter = *new ThreadQueue("start", 1);
    return starter;
}

ThreadQueue& Threads() {
    static auto& threads = []() -> ThreadQueue& {
        // Its thread is made now, by a thread that is none of these and so keeps the program's priority.
        Starter().Add([] {});
        return *new ThreadQueue("job", SystemCores::Usable(), [] {
            LowerToJobPriority(gettid());
            isJobThread = true;
            // For the thread's whole life.
            thread_local const JobWork asAJob;
        });
    }();
    return threads;
}

} // namespace

unsigned Count() {
    return SystemCores::Usable();
}

void Post(std::function<void()> work, bool first) {
    Threads().Add(std::move(work), first);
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

void StartAtProgramPriority(const std::function<void()>& start) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const bool hasCores = sched_getaffinity(0, sizeof cores, &cores) == 0;
    std::promise<void> started;
    Starter().Add([&] {
        try {
            // Within those that the process may use, as the caller's are.
            if (hasCores)
                sched_setaffinity(0, sizeof cores, &cores);
            start();
            started.set_value();
        } catch (...) {
            started.set_exception(std::current_exception());
        }
    });
    started.get_future().get();
}

} // namespace Vistaloom::JobThreads
