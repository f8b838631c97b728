#include "Imaging/Render/ParallelFor.h"

#include "Platform/JobThreads.h"
#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace Vistaloom {
namespace {

/// TBB counts the cores of the affinity alone, past a control group's quota, whose threads would then wait for their
/// turn: it runs no more threads than the process may use, in every arena. Set before main, for every process that
/// links this, the decoding workers included; never destroyed, as loops may run while the process exits.
[[maybe_unused]] const tbb::global_control* const threadLimit =
    new tbb::global_control(tbb::global_control::max_allowed_parallelism, SystemCores::Usable());

/// A loop of a job's, whose indices the thread that runs it and the job's threads that come to help take in turn.
class JobLoop {
public:
    JobLoop(std::size_t count, const std::function<void(std::size_t)>& run) : count(count), run(&run) {}

    /// Runs indices that no one has taken, until none is left. `run` is called only while `Wait` has not returned.
    void Help() {
        for (std::size_t index; (index = next.fetch_add(1)) < count;) {
            if (!hasFailed.load())
                try {
                    (*run)(index);
                } catch (...) {
                    const std::scoped_lock lock(mutex);
                    if (!hasFailed.exchange(true))
                        failure = std::current_exception();
                }
            if (finished.fetch_add(1) + 1 == count) {
                const std::scoped_lock lock(mutex);
                allFinished.notify_all();
            }
        }
    }

    /// Once every index has been run; rethrows the first failure.
    void Wait() {
        std::unique_lock lock(mutex);
        allFinished.wait(lock, [this] { return finished.load() == count; });
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    const std::size_t count;
    const std::function<void(std::size_t)>* const run;
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> finished = 0;
    std::atomic<bool> hasFailed = false;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable allFinished;
};

/// A job's work on a job's thread. A loop of TBB's own in it stays on that thread: TBB's threads are the window's, and
/// one that a lowered thread started would inherit its priority.
void OnJobThread(const std::function<void()>& work) {
    thread_local tbb::task_arena alone(1, 1);
    alone.execute(work);
}

/// On a job's thread, which waits for nothing but the indices that others have begun: holding a lock, it takes on no
/// other work.
void RunJobLoop(std::size_t count, const std::function<void(std::size_t)>& run) {
    const auto loop = std::make_shared<JobLoop>(count, run);
    const std::size_t helpers = std::min<std::size_t>(count, JobThreads::Count()) - 1;
    for (std::size_t i = 0; i < helpers; ++i)
        JobThreads::Post([loop] { OnJobThread([&] { loop->Help(); }); }, true);
    loop->Help();
    loop->Wait();
}

} // namespace

void ParallelFor(std::size_t count, const CancellationToken& cancellation,
                 const std::function<void(std::size_t)>& work) {
    const std::function<void(std::size_t)> run = [&](std::size_t index) {
        cancellation.ThrowIfCancellationRequested();
        work(index);
    };
    if (count == 0)
        return;
    if (count == 1)
        return run(0);
    if (JobWork::IsCurrent()) {
        if (JobThreads::IsOne())
            return RunJobLoop(count, run);
        return RunAsJobWork([&] { RunJobLoop(count, run); });
    }
    // While it waits, this thread must not take on outer work that wants a lock it holds. And a failure of outer work
    // must not end this loop early and silently.
    tbb::this_task_arena::isolate([&] {
        tbb::task_group_context context(tbb::task_group_context::isolated);
        tbb::parallel_for(std::size_t{0}, count, run, tbb::simple_partitioner(), context);
    });
}

void RunAsJobWork(const std::function<void()>& work) {
    if (JobThreads::IsOne())
        return work();
    // Past a thread a core, a job's work waits here rather than run beside the window's.
    std::mutex mutex;
    std::condition_variable ended;
    bool hasEnded = false;
    std::exception_ptr failure;
    JobThreads::Post([&] {
        try {
            OnJobThread(work);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::scoped_lock lock(mutex);
        hasEnded = true;
        ended.notify_all();
    });
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return hasEnded; });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Vistaloom
