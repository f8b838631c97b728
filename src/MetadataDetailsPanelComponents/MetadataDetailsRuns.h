// How every metadata controller runs its work: a request cancels its kinds in the run in progress and joins a pending
// set; one pass then runs for the whole set with a fresh cancellation object. A pass that throws is reported and the
// runs go back to idle, so the next request is served. Interface thread, except the cancellation object.
#pragma once

#include "Platform/Cancellation.h"
#include "Platform/CoalescingLoop.h"
#include "Platform/UnhandledException.h"

#include <map>
#include <mutex>
#include <set>

namespace Vistaloom {

/// Kinds once cancelled stay cancelled for this object; every run makes a new one.
template <typename Kind>
class MetadataDetailsCancellationObject {
public:
    using Kinds = std::set<Kind>;

    void CancelAll(const Kinds& kinds) {
        const std::lock_guard lock(stateLock);
        canceledTypes.insert(kinds.begin(), kinds.end());
        for (const Kind kind : kinds)
            if (const auto found = tokens.find(kind); found != tokens.end())
                found->second.Cancel();
    }
    /// For work off the interface thread that stops once `kind` is cancelled.
    CancellationToken Token(Kind kind) {
        const std::lock_guard lock(stateLock);
        BasicCancellationObject& source = tokens[kind];
        if (canceledTypes.contains(kind))
            source.Cancel();
        return source.Token();
    }
    bool IsCancellationRequested(Kind kind) const {
        const std::lock_guard lock(stateLock);
        return canceledTypes.contains(kind);
    }
    bool IsCancellationRequestedAny(const Kinds& kinds) const {
        const std::lock_guard lock(stateLock);
        return std::ranges::any_of(kinds, [&](Kind kind) { return canceledTypes.contains(kind); });
    }

private:
    mutable std::mutex stateLock;
    Kinds canceledTypes;
    std::map<Kind, BasicCancellationObject> tokens;
};

template <typename Kind>
class MetadataDetailsRuns : public TaskOwner {
public:
    using Kinds = std::set<Kind>;
    using Cancellation = MetadataDetailsCancellationObject<Kind>;
    using CancellationPtr = std::shared_ptr<Cancellation>;
    /// One pass: the kinds it serves and the object that tells which of them were cancelled meanwhile.
    using Work = std::function<Task<>(Kinds, CancellationPtr)>;

    MetadataDetailsRuns(const Dispatcher& dispatcher, Work work)
        : TaskOwner(dispatcher), work(std::move(work)), loop(dispatcher, std::nullopt, [this] { return Pass(); }) {}
    ~MetadataDetailsRuns() { DropTasks(); }

    /// Cancels `kinds` in the pass in progress and asks for a pass that serves them. Completes when it has ended.
    Task<> Request(const Kinds& kinds) {
        Cancel(kinds);
        pending.insert(kinds.begin(), kinds.end());
        return loop.Request();
    }
    /// Marks `kinds` cancelled in the pass in progress, and forgets them among the pending ones.
    void Cancel(const Kinds& kinds) {
        if (running)
            running->CancelAll(kinds);
    }
    /// Cancels everything running and pending.
    void CancelAllAndForget(const Kinds& every) {
        Cancel(every);
        pending.clear();
    }

    bool IsRunning() const { return loop.IsProcessing(); }
    Task<> WhenIdle() const { return loop.WhenIdle(); }
    const CancellationPtr& Running() const { return running; }

private:
    Task<> Pass() {
        Kinds kinds = std::exchange(pending, {});
        if (kinds.empty())
            co_return;
        auto cancellation = std::make_shared<Cancellation>();
        running = cancellation;
        try {
            co_await work(std::move(kinds), cancellation);
        } catch (...) {
            ReportUnhandledException(std::current_exception());
        }
        if (running == cancellation)
            running.reset();
    }

    Work work;
    Kinds pending;
    CancellationPtr running;
    CoalescingLoop loop;
};

} // namespace Vistaloom
