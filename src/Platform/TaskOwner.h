// What ties a coroutine to the life of an object (see Task.h). Interface thread only.
#pragma once

#include <coroutine>
#include <memory>
#include <unordered_set>

class QObject;

namespace Vistaloom {

class Dispatcher;

namespace Detail {

class Coroutine;

/// A set of coroutines that are dropped together, at the latest when the set goes.
class CoroutineScope {
public:
    CoroutineScope() = default;
    CoroutineScope(const CoroutineScope&) = delete;
    CoroutineScope& operator=(const CoroutineScope&) = delete;
    ~CoroutineScope() { DropAll(); }

    void DropAll();

    /// Drops everything, and from now on whatever joins.
    void Close();
    bool IsClosed() const { return isClosed; }

private:
    friend class Coroutine;
    std::unordered_set<Coroutine*> members;
    bool isClosed = false;
};

} // namespace Detail

/// Base of a class that has member coroutines and is neither a QObject nor shared. They are dropped when the
/// object goes or its dispatcher shuts down.
class TaskOwner {
public:
    /// Belongs to the application's dispatcher.
    TaskOwner();
    explicit TaskOwner(const Dispatcher& dispatcher);

protected:
    ~TaskOwner() = default;

    /// See the function of the same name below.
    void DropTasks() { scope.DropAll(); }

private:
    friend class Detail::Coroutine;
    std::shared_ptr<Detail::CoroutineScope> dispatcherScope;
    mutable Detail::CoroutineScope scope;
};

/// Drops the object's waiting coroutines now. That otherwise happens after its members have been destroyed, so
/// a class whose coroutines have locals that touch it as they go (scope guards) calls this in its destructor.
void DropTasks(const QObject* owner);

namespace Detail {

/// The part of a coroutine that outlives its frame, so that a late wake-up finds nothing to resume.
class Coroutine : public std::enable_shared_from_this<Coroutine> {
public:
    void TieTo(const QObject& owner);
    void TieTo(const TaskOwner& owner);
    void TieToCaller();

    void Start(std::coroutine_handle<> frame);
    /// Stops running. Returns false if the coroutine was dropped meanwhile, in which case its frame is gone.
    bool Suspend();
    /// Queues the resumption on the interface thread. Any thread.
    void Wake();
    /// Called as the frame is destroyed.
    void Finish();

    /// Destroys the frame now if it is waiting, else at its next co_await.
    void Drop();
    bool IsDropped() const { return isDropped; }

private:
    friend class CoroutineScope;
    void BeginRunning();
    void EndRunning();
    void LeaveScopes();

    std::coroutine_handle<> handle;
    std::shared_ptr<CoroutineScope> dispatcherScope;
    CoroutineScope* ownerScope = nullptr;
    Coroutine* caller = nullptr;
    bool isRunning = false;
    bool isDropped = false;
};

} // namespace Detail

} // namespace Vistaloom
