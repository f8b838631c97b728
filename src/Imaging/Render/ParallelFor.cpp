#include "Imaging/Render/ParallelFor.h"

#include "Platform/JobWork.h"

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace Vistaloom {
namespace {

tbb::task_arena& JobArena() {
    static auto* const arena = new tbb::task_arena(tbb::task_arena::automatic, 1, tbb::task_arena::priority::low);
    return *arena;
}

} // namespace

void ParallelFor(std::size_t count, const CancellationToken& cancellation,
                 const std::function<void(std::size_t)>& work) {
    const auto run = [&](std::size_t index) {
        cancellation.ThrowIfCancellationRequested();
        work(index);
    };
    if (count == 1)
        return run(0);
    // While it waits, this thread must not take on outer work that wants a lock it holds. And a failure of outer work
    // must not end this loop early and silently.
    const auto loop = [&] {
        tbb::this_task_arena::isolate([&] {
            tbb::task_group_context context(tbb::task_group_context::isolated);
            tbb::parallel_for(std::size_t{0}, count, run, tbb::simple_partitioner(), context);
        });
    };
    // A job's loops run where the cores go to the window's own first; loops nested in them are already there.
    if (JobWork::IsCurrent())
        return JobArena().execute(loop);
    loop();
}

void RunAsJobWork(const std::function<void()>& work) {
    // Past a thread a core, a job's work waits here rather than run beside the window's.
    JobArena().execute([&] {
        const JobWork asAJob;
        work();
    });
}

} // namespace Vistaloom
