/*
 * Hands one lock along a queue of waiting tasks. LockAsync takes the lock if it is free and
 * otherwise queues a completion source; disposing of the resulting deferral calls PassOn, which
 * serves the oldest waiter or marks the lock free.
 */
#include "Platform/AsyncLock.h"

#include <deque>

namespace Vistaloom {

struct AsyncLock::State : std::enable_shared_from_this<State> {
    std::mutex Mutex;
    std::deque<TaskCompletionSource<CustomDeferral>> Takers;
    bool IsHeld = false;

    CustomDeferral MakeReleaser() {
        // Shares ownership of the state, so a releaser may outlive the AsyncLock.
        return CustomDeferral([self = shared_from_this()] { self->PassOn(); });
    }

    void PassOn() {
        std::unique_lock lock(Mutex);
        if (Takers.empty()) {
            IsHeld = false;
            return;
        }
        // IsHeld stays true during the handover, so a newcomer cannot overtake the queue. The
        // mutex is released first because a dropped releaser enters PassOn again.
        const auto next = std::move(Takers.front());
        Takers.pop_front();
        lock.unlock();
        // If that taker has been dropped, its releaser goes with `next` and the lock moves on again.
        next.SetResult(MakeReleaser());
    }
};

AsyncLock::AsyncLock() : state(std::make_shared<State>()) {}

Task<CustomDeferral> AsyncLock::LockAsync() {
    const std::scoped_lock lock(state->Mutex);
    if (std::exchange(state->IsHeld, true))
        return state->Takers.emplace_back().GetTask();
    return Task<CustomDeferral>::FromResult(state->MakeReleaser());
}

bool AsyncLock::IsFree() const {
    const std::scoped_lock lock(state->Mutex);
    return !state->IsHeld;
}

} // namespace Vistaloom
