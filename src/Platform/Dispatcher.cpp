/*
 * Runs posted work on the interface thread in short turns of Qt's event loop. Dispatchers have no
 * queue of their own: each wraps its work in a check of its scope and hands it to the one
 * WorkQueue, whose mutex lets other threads add to it. A queued call starts a normal turn, and a
 * zero timer starts an idle one once no normal work is left. Work still queued when the
 * application object goes is destroyed without running.
 */
#include "Platform/Dispatcher.h"

#include "Platform/JobThreads.h"
#include "Platform/UnhandledException.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <unordered_map>

#include <unistd.h>

namespace Vistaloom {

namespace {

using namespace std::chrono_literals;

/// How long queued work may run before input and painting get their turn.
constexpr auto normalSlice = 4ms;
constexpr auto idleSlice = 2ms;

/// The interface thread's two queues, and their connection to Qt's event loop.
class WorkQueue {
public:
    static WorkQueue& Instance() {
        // Never destroyed: pool threads may still post while the process ends.
        static auto& queue = *new WorkQueue;
        return queue;
    }

    void Add(std::function<void()> work, Priority priority) {
        const std::scoped_lock lock(mutex);
        (priority == Priority::Idle ? idle : normal).push_back(std::move(work));
        RequestTurn();
    }

    /// Work may be queued before the application object exists; it waits for this call.
    void Attach() {
        const std::scoped_lock lock(mutex);
        idleTimer = new QTimer(QCoreApplication::instance());
        idleTimer->setSingleShot(true);
        idleTimer->callOnTimeout([this] { Run(Priority::Idle); });
        RequestTurn();
    }

    // Taking at the lowest priority empties both queues, and each piece is destroyed unrun. That
    // happens outside the lock, because what a piece captured may post again as it is destroyed.
    void Detach() {
        {
            const std::scoped_lock lock(mutex);
            idleTimer = nullptr;
        }
        while (Take(Priority::Idle)) {
        }
    }

private:
    // The caller holds the mutex. Before Attach there is no timer to post to, so the flag stays
    // clear and Attach can make the first request. Afterwards the flag lets a burst of posts share
    // one queued call.
    void RequestTurn() {
        if (!idleTimer || std::exchange(isTurnRequested, true))
            return;
        QMetaObject::invokeMethod(idleTimer, [this] { Run(Priority::Normal); }, Qt::QueuedConnection);
    }

    std::function<void()> Take(Priority lowest) {
        const std::scoped_lock lock(mutex);
        auto& queue = normal.empty() && lowest == Priority::Idle ? idle : normal;
        if (queue.empty())
            return {};
        auto work = std::move(queue.front());
        queue.pop_front();
        return work;
    }

    void Run(Priority lowest) {
        // An idle turn leaves the flag alone, as a queued call may still be on its way.
        if (lowest == Priority::Normal) {
            const std::scoped_lock lock(mutex);
            isTurnRequested = false;
        }
        const QDeadlineTimer sliceEnd(lowest == Priority::Idle ? idleSlice : normalSlice, Qt::PreciseTimer);
        // The time is looked at only after a piece, so a turn can overrun: with pieces of 3 ms, a
        // normal turn of 4 ms runs two and ends at about 6.
        while (const auto work = Take(lowest)) {
            RunGuarded(work);
            if (sliceEnd.hasExpired())
                break;
        }

        const std::scoped_lock lock(mutex);
        if (!normal.empty())
            RequestTurn();
        else if (!idle.empty() && idleTimer && !idleTimer->isActive())
            idleTimer->start(0); // Qt fires it once the window system's events have been delivered.
    }

    std::mutex mutex;
    std::deque<std::function<void()>> normal;
    std::deque<std::function<void()>> idle;
    QTimer* idleTimer = nullptr;
    bool isTurnRequested = false;
};

std::unordered_map<const QObject*, Dispatcher*>& Roots() {
    static auto& roots = *new std::unordered_map<const QObject*, Dispatcher*>;
    return roots;
}

void AttachToApplication() {
    // The thread that makes the application object is the interface thread.
    JobThreads::PreemptOnWaking();
    WorkQueue::Instance().Attach();
    qAddPostRoutine([] {
        Dispatcher::Application().ShutDown();
        WorkQueue::Instance().Detach();
    });
}

Q_COREAPP_STARTUP_FUNCTION(AttachToApplication)

} // namespace

Dispatcher::Dispatcher(const QObject* root) : root(root) {
    if (root)
        Roots()[root] = this;
}

Dispatcher::~Dispatcher() {
    ShutDown();
    Roots().erase(root);
}

Dispatcher& Dispatcher::Application() {
    static auto& dispatcher = *new Dispatcher;
    return dispatcher;
}

Dispatcher& Dispatcher::Of(const QObject* object) {
    for (; object; object = object->parent()) {
        if (const auto entry = Roots().find(object); entry != Roots().end())
            return *entry->second;
    }
    return Application();
}

bool Dispatcher::IsInterfaceThread() {
    // On Linux the main thread's id equals the process id.
    return gettid() == getpid();
}

void Dispatcher::Post(std::function<void()> work, Priority priority) const {
    WorkQueue::Instance().Add(
        [scope = scope, work = std::move(work)] {
            // Looked at when the turn comes, not when posting. The captured scope is shared, so it
            // outlives the dispatcher while work is queued.
            if (!scope->IsClosed())
                work();
        },
        priority);
}

void Dispatcher::ShutDown() {
    scope->Close();
}

void Post(const QObject* context, std::function<void()> work, Priority priority) {
    Dispatcher::Of(context).Post(
        [alive = QPointer<const QObject>(context), work = std::move(work)] {
            if (alive)
                work();
        },
        priority);
}

Task<> Yield(Priority priority) {
    const TaskCompletionSource<> turn;
    // Joins the end of its queue, so work of the same priority queued earlier runs before the task
    // completes.
    Dispatcher::Application().Post([turn] { turn.SetResult(); }, priority);
    return turn.GetTask();
}

} // namespace Vistaloom
