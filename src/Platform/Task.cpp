/*
 * Completes tasks and runs what waits for them. Whoever wins the claim on a state writes its
 * outcome first and publishes it last, which runs the stored continuations. An exception that
 * nobody has looked at by the time the state goes is reported.
 */
#include "Platform/Task.h"

#include "Platform/UnhandledException.h"

namespace Vistaloom {

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr firstError;
    for (const auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            // A failure does not end the loop, so every task is awaited; first means first in the
            // vector, not in time.
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

namespace Detail {

TaskStateBase::~TaskStateBase() {
    if (exception && !wasExceptionSeen)
        ReportUnhandledException(exception);
}

void TaskStateBase::WhenCompleted(std::function<void()> continuation) {
    {
        // The lock makes check and push one step against Publish, so that no continuation joins
        // after the list was taken.
        const std::scoped_lock lock(mutex);
        if (!IsCompleted())
            return continuations.push_back(std::move(continuation));
    }
    continuation();
}

bool TaskStateBase::Fail(std::exception_ptr error) {
    if (!Claim())
        return false;
    exception = std::move(error);
    Publish();
    return true;
}

bool TaskStateBase::Cancel() {
    if (!Claim())
        return false;
    exception = std::make_exception_ptr(OperationCanceled());
    // Counts as seen, so the destructor does not report a cancellation.
    wasExceptionSeen = true;
    Publish();
    return true;
}

void TaskStateBase::RethrowIfFailed() {
    if (!IsCompleted())
        throw std::logic_error("The task is not complete.");
    if (!exception)
        return;
    wasExceptionSeen = true;
    std::rethrow_exception(exception);
}

void TaskStateBase::Publish() {
    std::vector<std::function<void()>> waiting;
    {
        const std::scoped_lock lock(mutex);
        isCompleted.store(true, std::memory_order_release);
        waiting.swap(continuations);
    }
    // Runs unlocked, as a continuation may call back into this state.
    for (const auto& continuation : waiting)
        continuation();
}

PromiseBase::PromiseBase() : coroutine(std::make_shared<Coroutine>()) {}

// The coroutine leaves its scopes before the owner that it kept alive can go.
PromiseBase::~PromiseBase() {
    coroutine->Finish();
}

} // namespace Detail

} // namespace Vistaloom
