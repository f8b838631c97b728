#include "Platform/JobThreads.h"

#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"
#include "Platform/ThreadQueue.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Vistaloom::JobThreads {
namespace {

/// The least priority of a thread of the normal kind. (One of the idle kind would give way to every program of the
/// machine too, where a nice value gives way within this one and leaves it its share of the cores.)
constexpr int jobNice = 19;

thread_local bool isJobThread = false;

ThreadQueue& Threads() {
    static auto& threads = *new ThreadQueue("job", SystemCores::Usable(), [] {
        LowerToJobPriority(gettid());
        isJobThread = true;
        // For the thread's whole life.
        thread_local const JobWork asAJob;
    });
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

} // namespace Vistaloom::JobThreads
