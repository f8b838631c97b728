/*
 * Keeps track of coroutines, so that they go with the object or dispatcher they belong to. A
 * promise first ties its coroutine to scopes, then Start enters it in them; from there it suspends
 * and wakes until the frame ends or a scope drops it. A running frame is only marked, and goes
 * when it next suspends.
 */
#include "Platform/TaskOwner.h"

#include "Platform/Dispatcher.h"

#include <unordered_map>

namespace Vistaloom {

namespace {

using Detail::Coroutine;
using Detail::CoroutineScope;

thread_local Coroutine* runningCoroutine = nullptr;

// Never destroyed: objects of static storage may come and go after it would have been.
auto& objectScopes = *new std::unordered_map<const QObject*, CoroutineScope>;

// One scope and one connection per object, made at first use. Map entries keep their address as
// the map grows, so coroutines may point to them.
CoroutineScope& ScopeOf(const QObject* object) {
    const auto [entry, isNew] = objectScopes.try_emplace(object);
    if (isNew)
        QObject::connect(object, &QObject::destroyed, [object] {
            // Closed before it is erased, so that a coroutine started on the object by a frame
            // being dropped is dropped too.
            objectScopes.at(object).Close();
            objectScopes.erase(object);
        });
    return entry->second;
}

} // namespace

TaskOwner::TaskOwner() : TaskOwner(Dispatcher::Application()) {}

TaskOwner::TaskOwner(const Dispatcher& dispatcher) : dispatcherScope(dispatcher.scope) {}

void DropTasks(const QObject* owner) {
    if (const auto entry = objectScopes.find(owner); entry != objectScopes.end())
        entry->second.DropAll();
}

namespace Detail {

void CoroutineScope::DropAll() {
    // One at a time: the locals of a dropped frame may drop or start others.
    while (!members.empty())
        (*members.begin())->Drop();
}

void CoroutineScope::Close() {
    isClosed = true;
    DropAll();
}

void Coroutine::TieTo(const QObject& owner) {
    dispatcherScope = Dispatcher::Of(&owner).scope;
    ownerScope = &ScopeOf(&owner);
}

void Coroutine::TieTo(const TaskOwner& owner) {
    dispatcherScope = owner.dispatcherScope;
    ownerScope = &owner.scope;
}

void Coroutine::TieToCaller() {
    if (runningCoroutine)
        dispatcherScope = runningCoroutine->dispatcherScope;
}

void Coroutine::Start(std::coroutine_handle<> frame) {
    Q_ASSERT_X(Dispatcher::IsInterfaceThread(), "Task", "coroutines run on the interface thread");
    handle = frame;
    if (!dispatcherScope)
        dispatcherScope = Dispatcher::Application().scope;
    dispatcherScope->members.insert(this);
    if (ownerScope)
        ownerScope->members.insert(this);
    // Must come before the drop below: the frame is still being set up, and counting as running
    // keeps Drop from destroying it before its first co_await.
    BeginRunning();
    if (dispatcherScope->IsClosed() || (ownerScope && ownerScope->IsClosed()))
        Drop();
}

bool Coroutine::Suspend() {
    EndRunning();
    if (!isDropped)
        return true;
    Drop();
    return false;
}

void Coroutine::Wake() {
    Dispatcher::Application().Post([self = shared_from_this()] {
        if (!self->handle)
            return;
        self->BeginRunning();
        self->handle.resume();
    });
}

void Coroutine::Finish() {
    if (isRunning)
        EndRunning();
    LeaveScopes();
    handle = nullptr;
}

void Coroutine::Drop() {
    isDropped = true;
    LeaveScopes();
    // The handle is cleared first, as destroying the frame comes back through Finish.
    if (!isRunning && handle)
        std::exchange(handle, nullptr).destroy();
}

void Coroutine::BeginRunning() {
    isRunning = true;
    // Starts nest: if A starts B, B is current until it suspends or ends, and then A is again.
    caller = std::exchange(runningCoroutine, this);
}

void Coroutine::EndRunning() {
    isRunning = false;
    runningCoroutine = caller;
}

void Coroutine::LeaveScopes() {
    // The pointer is kept, as a dropped coroutine that still runs hands it to those it starts, in
    // TieToCaller.
    if (dispatcherScope)
        dispatcherScope->members.erase(this);
    if (ownerScope)
        std::exchange(ownerScope, nullptr)->members.erase(this);
}

} // namespace Detail

} // namespace Vistaloom
