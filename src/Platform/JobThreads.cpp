#include "Platform/JobThreads.h"

#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"
#include "Platform/ThreadQueue.h"

#include <algorithm>
#include <exception>
#include <future>
#include <list>
#include <mutex>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Vistaloom::JobThreads {
namespace {

/// The least priority of a thread of the normal kind. (One of the idle kind would give way to every program of the
/// machine too, where a nice value gives way within this one and leaves it its share of the cores.)
constexpr int jobNice = 19;

thread_local bool isJobThread = false;
/// The turn of the work that this thread queues.
thread_local CancellationToken currentTurn;

using Clock = std::chrono::steady_clock;

/// The work that waits for a thread, and the turns that go first. Each thread of the queue below takes the best of it
/// when it comes to run, so that a turn that goes first later still overtakes what was queued before it.
class Waiting {
public:
    static Waiting& Instance() {
        static auto* const waiting = new Waiting;
        return *waiting;
    }

    void Add(std::function<void()> work, bool first) {
        const std::scoped_lock lock(mutex);
        items.push_back({std::move(work), first, currentTurn, Clock::now()});
    }

    /// Runs the best of what waits, for its own turn.
    void RunNext() {
        Item item;
        {
            const std::scoped_lock lock(mutex);
            const auto goesFirst = [&](const Item& waiting) {
                return waiting.Turn.CanBeCanceled() && std::ranges::count(firstTurns, waiting.Turn) > 0;
            };
            auto best = std::ranges::find_if(items, goesFirst);
            if (best == items.end())
                best = std::ranges::find_if(items, &Item::IsHelp);
            if (best == items.end())
                best = items.begin();
            item = std::move(*best);
            items.erase(best);
        }
        const ScopedThreadValue turn(currentTurn, std::move(item.Turn));
        item.Work();
    }

    void GoFirst(const CancellationToken& turn) {
        const std::scoped_lock lock(mutex);
        firstTurns.push_back(turn);
    }

    void StopGoingFirst(const CancellationToken& turn) {
        const std::scoped_lock lock(mutex);
        if (const auto found = std::ranges::find(firstTurns, turn); found != firstTurns.end())
            firstTurns.erase(found);
    }

    bool HasWaited(const CancellationToken& turn, Clock::duration age) {
        if (!turn.CanBeCanceled())
            return false;
        const std::scoped_lock lock(mutex);
        const auto now = Clock::now();
        return std::ranges::any_of(items, [&](const Item& waiting) {
            return !waiting.IsHelp && waiting.Turn == turn && now - waiting.Queued >= age;
        });
    }

private:
    struct Item {
        std::function<void()> Work;
        bool IsHelp = false;
        CancellationToken Turn;
        Clock::time_point Queued;
    };

    std::mutex mutex;
    std::list<Item> items;
    std::vector<CancellationToken> firstTurns;
};

ThreadQueue& Starter() {
    static auto& starter = *new ThreadQueue("start", 1);
    return starter;
}

ThreadQueue& Threads() {
    static auto& threads = []() -> ThreadQueue& {
        // Its thread is made now, by a thread that is none of these and so keeps the program's priority.
        Starter().Add([] {});
        return *new ThreadQueue("job", SystemCores::Usable(), [] {
            LowerToJobPriority(gettid());
            isJobThread = true;
            // For the thread's whole life.
            thread_local const JobWork asAJob;
        });
    }();
    return threads;
}

} // namespace

unsigned Count() {
    return SystemCores::Usable();
}

void Post(std::function<void()> work, bool first) {
    Waiting::Instance().Add(std::move(work), first);
    // One run a piece of work, whichever is best by then.
    Threads().Add([] { Waiting::Instance().RunNext(); });
}

ForTurn::ForTurn(CancellationToken turn) : ScopedThreadValue(currentTurn, std::move(turn)) {}

void GoFirst(const CancellationToken& turn) {
    Waiting::Instance().GoFirst(turn);
}

void StopGoingFirst(const CancellationToken& turn) {
    Waiting::Instance().StopGoingFirst(turn);
}

bool HasWaitedForAThread(const CancellationToken& turn, std::chrono::steady_clock::duration age) {
    return Waiting::Instance().HasWaited(turn, age);
}

bool IsOne() {
    return isJobThread;
}

void LowerToJobPriority(pid_t id) {
    // Both only lower, which needs no privilege; should either fail, the job runs as the window does.
    const sched_param none{.sched_priority = 0};
    sched_setscheduler(id, SCHED_BATCH, &none);
    setpriority(PRIO_PROCESS, static_cast<id_t>(id), jobNice);
}

void StartAtProgramPriority(const std::function<void()>& start) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const bool hasCores = sched_getaffinity(0, sizeof cores, &cores) == 0;
    std::promise<void> started;
    Starter().Add([&] {
        try {
            // Within those that the process may use, as the caller's are.
            if (hasCores)
                sched_setaffinity(0, sizeof cores, &cores);
            start();
            started.set_value();
        } catch (...) {
            started.set_exception(std::current_exception());
        }
    });
    started.get_future().get();
}

} // namespace Vistaloom::JobThreads
