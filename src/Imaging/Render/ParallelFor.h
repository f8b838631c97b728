// Spreads independent pieces of work over the processor's cores.
#pragma once

#include "Platform/Cancellation.h"

#include <cstddef>
#include <functional>

namespace Vistaloom {

/// Calls `work` with every index below `count`, and returns when all are done. Throws what `work` throws, or
/// `OperationCanceled`; it never returns with work left undone. Safe to nest, and to call with a lock held. In
/// `JobWork`, it runs on the job's threads (`JobThreads`), which the window's own threads go before on every core.
void ParallelFor(std::size_t count, const CancellationToken& cancellation,
                 const std::function<void(std::size_t)>& work);

/// Runs `work` as `JobWork` on one of the job's threads, as many as there are cores, and waits for it: a job's outputs,
/// made side by side, then keep no more threads busy than the machine has cores, and yield every core to the window's
/// own threads.
void RunAsJobWork(const std::function<void()>& work);

} // namespace Vistaloom
