// Waiting for time to pass. Interface thread; the tokens may be cancelled from any.
#pragma once

#include "Platform/Task.h"

#include <chrono>

namespace Vistaloom {

/// Completes with true after `duration`, or with false as soon as `token` is cancelled.
Task<bool> Delay(std::chrono::milliseconds duration, CancellationToken token = {});

/// A delay that starts as it is made. Cancelling or destroying it cuts it short.
class CancelableDelay {
public:
    explicit CancelableDelay(std::chrono::milliseconds duration) : task(Delay(duration, cancellation.Token())) {}
    ~CancelableDelay() { Cancel(); }
    CancelableDelay(const CancelableDelay&) = delete;
    CancelableDelay& operator=(const CancelableDelay&) = delete;

    /// True if the whole time passed.
    Task<bool> GetTask() const { return task; }
    void Cancel() const { cancellation.Cancel(); }

private:
    BasicCancellationObject cancellation;
    Task<bool> task;
};

/// The result of `operation`, unless `timeout` passes first: then `cancellation` is cancelled and the task is too,
/// without waiting for the operation to stop. A timeout of zero or less is none.
template <typename T>
Task<T> CancelOperationAndReturnAfterTimeout(Task<T> operation, BasicCancellationObject cancellation,
                                             std::chrono::milliseconds timeout) {
    if (timeout.count() > 0) {
        const CancelableDelay limit(timeout);
        if (co_await WhenAny(operation, limit.GetTask()) != 0) {
            cancellation.Cancel();
            throw OperationCanceled();
        }
    }
    co_return co_await std::move(operation);
}

} // namespace Vistaloom
