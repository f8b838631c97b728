#include "Imaging/Render/ParallelFor.h"

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace Vistaloom {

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
    tbb::this_task_arena::isolate([&] {
        tbb::task_group_context context(tbb::task_group_context::isolated);
        tbb::parallel_for(std::size_t{0}, count, run, tbb::simple_partitioner(), context);
    });
}

} // namespace Vistaloom
