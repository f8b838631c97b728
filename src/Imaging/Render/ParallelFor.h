// Spreads independent pieces of work over the processor's cores.
#pragma once

#include "Platform/Cancellation.h"

#include <cstddef>
#include <functional>

namespace Vistaloom {

/// Calls `work` with every index below `count`, and returns when all are done. Throws what `work` throws, or
/// `OperationCanceled`; it never returns with work left undone. Safe to nest, and to call with a lock held.
void ParallelFor(std::size_t count, const CancellationToken& cancellation,
                 const std::function<void(std::size_t)>& work);

} // namespace Vistaloom
