// Running the event loop until something has happened. The limits are long, since they only end a failing test.
#pragma once

#include "Platform/Task.h"

#include <chrono>

namespace Vistaloom::Testing {

/// Tells whether `condition` came true in time.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = std::chrono::seconds(20));

/// The task's result or exception. Throws if it does not complete in time: a file job runs at the lowest priority,
/// and on a machine whose every core is busy a large one takes minutes, so the limit only ends a task that hangs.
template <typename T>
T Await(Task<T> task, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
    if (!WaitUntil([&] { return task.IsCompleted(); }, limit))
        throw std::runtime_error("The task did not complete.");
    return std::move(task).Result();
}

/// Runs the work that is queued on the interface thread, idle work included.
void RunQueuedWork();

} // namespace Vistaloom::Testing
