// Queues work on the interface thread. All windows share that thread, and each has a dispatcher of its own, so
// that closing a window can drop whatever was waiting on its behalf.
#pragma once

#include "Platform/Task.h"

#include <QObject>

namespace Vistaloom {

enum class Priority {
    Normal,
    /// Runs when nothing else waits, in short slices between input and painting.
    Idle,
};

class Dispatcher {
public:
    /// The coroutines of `root` and of all objects below it belong to this dispatcher.
    explicit Dispatcher(const QObject* root = nullptr);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    /// The dispatcher of all that belongs to no window. It shuts down with the application object.
    static Dispatcher& Application();
    /// The dispatcher of the nearest root above `object`, or else the application's.
    static Dispatcher& Of(const QObject* object);
    static bool IsInterfaceThread();

    /// Runs `work` later, in order, unless the dispatcher shuts down first. Any thread.
    void Post(std::function<void()> work, Priority priority = Priority::Normal) const;

    /// Drops the queued work and the waiting coroutines, and all that come later.
    void ShutDown();

private:
    friend class TaskOwner;
    friend class Detail::Coroutine;
    const QObject* root;
    std::shared_ptr<Detail::CoroutineScope> scope = std::make_shared<Detail::CoroutineScope>();
};

/// Runs `work` later, unless `context` goes or its dispatcher shuts down first. Interface thread.
void Post(const QObject* context, std::function<void()> work, Priority priority = Priority::Normal);

/// `co_await Yield(priority)` lets the work that is queued run first.
Task<> Yield(Priority priority = Priority::Normal);

} // namespace Vistaloom
