// First-in-first-out mutual exclusion between coroutines: `const auto held = co_await lock.LockAsync();`.
// It is not re-entrant. A taker that is dropped, waiting or holding, passes the lock on. Any thread.
#pragma once

#include "Platform/CustomDeferral.h"

namespace Vistaloom {

class AsyncLock {
public:
    AsyncLock();
    AsyncLock(const AsyncLock&) = delete;
    AsyncLock& operator=(const AsyncLock&) = delete;

    /// Already complete when the lock is free. The result holds the lock.
    [[nodiscard]] Task<CustomDeferral> LockAsync();
    /// Whether a LockAsync now would be complete at once.
    bool IsFree() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace Vistaloom
