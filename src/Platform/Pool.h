// The way off the interface thread: `auto result = co_await RunOnPool([snapshot] { return ...; });`.
//
// The work runs to its end even if the coroutine that awaits it is dropped, so it captures by value, never
// `this` or a reference. Its captures are destroyed on the pool's thread. Any thread may call, also before the
// application object exists. The pool has more threads than cores because its work often blocks: callers with
// much to compute limit themselves.
#pragma once

#include "Platform/Task.h"

namespace Vistaloom {

namespace Detail {
void QueueOnPool(std::function<void()> work);
void QueueFirstOnPool(std::function<void()> work);

/// Runs the work that `held` holds on the calling thread and settles `state` with what it gives or throws. The work's
/// captures are released before the awaiter can go on.
template <typename T, typename Work>
void RunAndSettle(const std::shared_ptr<TaskState<T>>& state, std::shared_ptr<Work>& held) {
    const auto run = [&] { return (*std::exchange(held, nullptr))(); };
    try {
        if constexpr (std::is_void_v<T>) {
            run();
            state->Succeed({});
        } else {
            state->Succeed(run());
        }
    } catch (...) {
        state->Fail(std::current_exception());
    }
}

/// Runs `work` through `queue`, which hands it to a thread of its own kind, as RunOnPool does through the pool's.
template <typename Work, typename T = std::invoke_result_t<Work&>>
Task<T> RunQueued(void (*queue)(std::function<void()>), Work work) {
    auto state = std::make_shared<Detail::TaskState<T>>();
    Task<T> task(state);
    queue([state = std::move(state), held = std::make_shared<Work>(std::move(work))]() mutable {
        RunAndSettle(state, held);
    });
    return task;
}
} // namespace Detail

template <typename Work>
auto RunOnPool(Work work) {
    return Detail::RunQueued(Detail::QueueOnPool, std::move(work));
}

/// The same, ahead of all work that waits: for a short look that the user waits on, as a click's at the disk, which
/// the reading of hundreds of files queued before it would otherwise hold up.
template <typename Work>
auto RunFirstOnPool(Work work) {
    return Detail::RunQueued(Detail::QueueFirstOnPool, std::move(work));
}

/// Blocks until the pool has no work, or the time is up, and tells which. For the end of the process.
bool WaitForPool(std::chrono::milliseconds limit);

} // namespace Vistaloom
