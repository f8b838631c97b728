// Running the event loop until something has happened. The limits are long, since they only end a failing test.
#pragma once

#include "Platform/Task.h"

#include <chrono>

namespace Vistaloom::Testing {

/// Tells whether `condition` came true in time.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = std::chrono::seconds(20));

/// The task's result or exception. Throws if it does not complete in time.
template <typename T>
T Await(Task<T> task) {
    if (!WaitUntil([&] { return task.IsCompleted(); }))
        throw std::runtime_error("The task did not complete.");
    return std::move(task).Result();
}

/// Runs the work that is queued on the interface thread, idle work included.
void RunQueuedWork();

} // namespace Vistaloom::Testing
