// Task<T>: the result of work that may not have ended yet, and the return type of every coroutine.
//
// A coroutine starts at once, on the interface thread, and always resumes there, from the event loop; awaiting a
// task that is already complete does not suspend. A task can be copied and awaited by several. It can also be
// forgotten: the work goes on, and an exception that nobody looks at goes to the error log.
//
// A member coroutine never resumes on a dead object:
//  - one of a shared object (enable_shared_from_this) keeps the object alive;
//  - one of a QObject or a TaskOwner is dropped when the object goes or its Dispatcher shuts down;
//  - a free or static one belongs to the dispatcher of the coroutine that started it.
// Dropping destroys the frame with its locals, and cancels the task: whoever awaits it gets OperationCanceled.
// Coroutines take their parameters by value and are never capturing lambdas.
#pragma once

#include "Platform/Cancellation.h"
#include "Platform/TaskOwner.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace Vistaloom {

template <typename T = void>
class Task;

namespace Detail {

template <typename T>
struct TaskAwaiter;

/// What the two ends of a task share. Any thread.
class TaskStateBase {
public:
    ~TaskStateBase();

    bool IsCompleted() const { return isCompleted.load(std::memory_order_acquire); }
    /// Calls `continuation` on the thread that completes the task, or at once if it is complete.
    void WhenCompleted(std::function<void()> continuation);
    bool Fail(std::exception_ptr error);
    bool Cancel();
    void RethrowIfFailed();
    /// Whoever waited has gone, so an exception that follows was not forgotten.
    void Abandon() { wasExceptionSeen = true; }

protected:
    bool Claim() { return !isClaimed.exchange(true); }
    void Publish();

private:
    std::mutex mutex;
    std::vector<std::function<void()>> continuations;
    std::exception_ptr exception;
    std::atomic<bool> isClaimed = false;
    std::atomic<bool> isCompleted = false;
    std::atomic<bool> wasExceptionSeen = false;
};

template <typename T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
class TaskState : public TaskStateBase {
public:
    bool Succeed(TaskValue<T> result) {
        if (!Claim())
            return false;
        Value.emplace(std::move(result));
        Publish();
        return true;
    }

    std::optional<TaskValue<T>> Value;
};

} // namespace Detail

template <typename T>
class Task {
public:
    /// A Task<> that is complete. Other tasks are empty until assigned, and count as cancelled.
    Task() = default;

    explicit Task(std::shared_ptr<Detail::TaskState<T>> shared)
        // A count of its own for the waiting side tells when a result may be moved out rather than copied.
        : state(shared.get(), [shared](void*) mutable { shared.reset(); }) {}

    static Task FromResult(Detail::TaskValue<T> result) {
        auto shared = std::make_shared<Detail::TaskState<T>>();
        shared->Succeed(std::move(result));
        return Task(std::move(shared));
    }

    bool IsCompleted() const { return !state || state->IsCompleted(); }

    /// The result of a complete task, or its exception. A result that cannot be copied can be taken once.
    T Result() const& { return Take(false); }
    T Result() && { return Take(state.use_count() == 1); }

    /// Calls `continuation` on whichever thread completes the task. For building blocks; other code awaits.
    void WhenCompleted(std::function<void()> continuation) const {
        if (state)
            state->WhenCompleted(std::move(continuation));
        else
            continuation();
    }

private:
    template <typename>
    friend struct Detail::TaskAwaiter;

    T Take([[maybe_unused]] bool isLastUse) const {
        if (state)
            state->RethrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            if (!state)
                throw OperationCanceled();
            if constexpr (std::is_copy_constructible_v<T>) {
                if (!isLastUse)
                    return *state->Value;
            }
            return std::move(*state->Value);
        }
    }

    std::shared_ptr<Detail::TaskState<T>> state;
};

/// Completes a task by hand, from any thread. Only the first completion counts. Copies share the task, which is
/// cancelled when the last of them goes, so that nobody waits for ever.
template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : TaskCompletionSource(std::make_shared<Detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return task; }
    bool IsCompleted() const { return state->IsCompleted(); }

    bool SetResult(Detail::TaskValue<T> result) const { return state->Succeed(std::move(result)); }
    bool SetResult() const
        requires std::is_void_v<T>
    {
        return state->Succeed({});
    }
    bool SetException(std::exception_ptr exception) const { return state->Fail(std::move(exception)); }

private:
    explicit TaskCompletionSource(const std::shared_ptr<Detail::TaskState<T>>& shared)
        : state(shared.get(), [shared](void*) { shared->Cancel(); }), task(shared) {}

    std::shared_ptr<Detail::TaskState<T>> state;
    Task<T> task;
};

/// Completes when all the tasks have, with the first exception among them if there is one.
Task<> WhenAll(std::vector<Task<>> tasks);

/// Completes with the position of the first task that does, however that one ended.
template <typename... Ts>
Task<int> WhenAny(const Task<Ts>&... tasks) {
    const TaskCompletionSource<int> first;
    int position = 0;
    (tasks.WhenCompleted([first, own = position++] { first.SetResult(own); }), ...);
    return first.GetTask();
}

namespace Detail {

template <typename T>
struct TaskAwaiter {
    Task<T> Awaited;
    Coroutine& Waiter;
    bool IsResumed = false;

    /// A coroutine that is dropped while it waits leaves the task's outcome to nobody.
    ~TaskAwaiter() {
        if (!IsResumed && Awaited.state)
            Awaited.state->Abandon();
    }

    bool await_ready() const { return Awaited.IsCompleted() && !Waiter.IsDropped(); }

    void await_suspend(std::coroutine_handle<>) {
        auto waiter = Waiter.shared_from_this();
        if (waiter->Suspend())
            Awaited.WhenCompleted([waiter] { waiter->Wake(); });
    }

    T await_resume() {
        IsResumed = true;
        return std::move(Awaited).Result();
    }
};

class PromiseBase {
public:
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }

    template <typename T>
    TaskAwaiter<T> await_transform(Task<T> task) {
        return {std::move(task), *coroutine};
    }

protected:
    PromiseBase();
    ~PromiseBase();

    template <typename Owner>
    void TieTo(const Owner& owner) {
        constexpr bool isShared = requires { owner.weak_from_this(); };
        if constexpr (isShared)
            keptOwner = owner.weak_from_this().lock();
        // A QObject without a parent names its dispatcher by being a TaskOwner too.
        if constexpr (std::is_base_of_v<TaskOwner, Owner>)
            coroutine->TieTo(static_cast<const TaskOwner&>(owner));
        else if constexpr (std::is_base_of_v<QObject, Owner>)
            coroutine->TieTo(static_cast<const QObject&>(owner));
        else
            static_assert(isShared || std::is_empty_v<Owner>,
                          "A coroutine is a member of a QObject, of a TaskOwner or of an enable_shared_from_this, "
                          "or it takes its parameters by value. It is never a capturing lambda.");
    }

    std::shared_ptr<Coroutine> coroutine;

private:
    std::shared_ptr<const void> keptOwner;
};

template <typename T>
class TypedPromise : public PromiseBase {
public:
    ~TypedPromise() { State->Cancel(); }
    void unhandled_exception() { State->Fail(std::current_exception()); }

    std::shared_ptr<TaskState<T>> State = std::make_shared<TaskState<T>>();
};

template <typename T>
struct ReturningPromise : TypedPromise<T> {
    void return_value(T result) { this->State->Succeed(std::move(result)); }
};

template <>
struct ReturningPromise<void> : TypedPromise<void> {
    void return_void() { State->Succeed({}); }
};

/// `Owner` is the class of a member coroutine, or void.
template <typename T, typename Owner>
class Promise : public ReturningPromise<T> {
public:
    Promise() { this->coroutine->TieToCaller(); }

    template <typename First, typename... Rest>
        requires(!std::is_void_v<Owner>)
    explicit Promise(First& owner, Rest&...) {
        if constexpr (std::is_same_v<std::remove_cv_t<First>, Owner>)
            this->TieTo(owner);
    }

    Task<T> get_return_object() {
        this->coroutine->Start(std::coroutine_handle<Promise>::from_promise(*this));
        return Task<T>(this->State);
    }
};

} // namespace Detail

} // namespace Vistaloom

template <typename T, typename... Parameters>
struct std::coroutine_traits<Vistaloom::Task<T>, Parameters...> {
    using promise_type = Vistaloom::Detail::Promise<T, void>;
};

template <typename T, typename Owner, typename... Parameters>
struct std::coroutine_traits<Vistaloom::Task<T>, Owner&, Parameters...> {
    using promise_type = Vistaloom::Detail::Promise<T, std::remove_cv_t<Owner>>;
};
