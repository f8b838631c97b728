#include "Platform/JobThreads.h"

#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"
#include "Platform/ThreadQueue.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vistaloom::JobThreads {
namespace {

/// The least priority of a thread of the normal kind. (One of the idle kind would give way to every program of the
/// machine too, where a nice value gives way within this one and leaves it its share of the cores.)
constexpr int jobNice = 19;

/// A slice short enough that a thread which asked for it takes the core from a job's thread as it wakes, and long
/// enough that the work of a key runs in few of them.
constexpr auto wakingSlice = std::chrono::microseconds(200);

/// How the system is told how to schedule a thread: the first fields of its record, which each version takes.
struct SchedulingAttributes {
    std::uint32_t Size = sizeof(SchedulingAttributes);
    std::uint32_t Policy = 0;
    std::uint64_t Flags = 0;
    std::int32_t Nice = 0;
    std::uint32_t Priority = 0;
    /// For the normal kind, the slice, in nanoseconds.
    std::uint64_t Runtime = 0;
    std::uint64_t Deadline = 0;
    std::uint64_t Period = 0;
};

/// The threads and processes that a thread starts have the usual scheduling, not its own.
constexpr std::uint64_t resetOnFork = 0x01;

thread_local bool isJobThread = false;
/// The turn of the work that this thread queues.
thread_local CancellationToken currentTurn;

using Clock = std::chrono::steady_clock;

/// The turn whose work each of these threads runs, if any.
class Running {
public:
    static Running& Instance() {
        static auto* const running = new Running;
        return *running;
    }

    /// Sets the calling thread's, and gives back the one before.
    CancellationToken Set(CancellationToken turn) {
        const std::scoped_lock lock(mutex);
        return std::exchange(turns[gettid()], std::move(turn));
    }

    void Serve(pid_t process, CancellationToken turn) {
        const std::scoped_lock lock(mutex);
        processes[process] = std::move(turn);
    }

    /// Unless the process serves another turn by now.
    void EndServing(pid_t process, const CancellationToken& turn) {
        const std::scoped_lock lock(mutex);
        if (const auto found = processes.find(process); found != processes.end() && found->second == turn)
            processes.erase(found);
    }

    /// Reads the threads of the processes that serve it.
    std::vector<pid_t> ThreadsOf(const CancellationToken& turn) {
        std::vector<pid_t> ids, serving;
        if (!turn.CanBeCanceled())
            return ids;
        {
            const std::scoped_lock lock(mutex);
            for (const auto& [id, running] : turns)
                if (running == turn)
                    ids.push_back(id);
            for (const auto& [process, served] : processes)
                if (served == turn)
                    serving.push_back(process);
        }
        for (const pid_t process : serving)
            for (const QString& thread :
                 QDir(QStringLiteral("/proc/%1/task").arg(process)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (const int id = thread.toInt(); id > 0)
                    ids.push_back(id);
        return ids;
    }

private:
    std::mutex mutex;
    std::map<pid_t, CancellationToken> turns;
    std::map<pid_t, CancellationToken> processes;
};

/// The work that waits for a thread, the turns that go first, and the turns' places in their jobs' orders. Each thread
/// of the queue below takes the best of what waits when it comes to run, so that a turn that goes first later still
/// overtakes what was queued before it; a thread that waits to work on every core may have taken it already.
class Waiting {
public:
    static Waiting& Instance() {
        static auto* const waiting = new Waiting;
        return *waiting;
    }

    void Add(std::function<void()> work, bool first) {
        {
            const std::scoped_lock lock(mutex);
            items.push_back({std::move(work), first, currentTurn, Clock::now()});
        }
        changed.notify_all();
    }

    /// Runs the best of what waits, for its own turn.
    void RunNext() {
        std::unique_lock lock(mutex);
        if (items.empty())
            return;
        auto best = std::ranges::find_if(items, [&](const Item& waiting) { return GoesFirst(waiting); });
        if (best == items.end())
            best = std::ranges::find_if(items, &Item::IsHelp);
        if (best == items.end())
            best = items.begin();
        Run(best, lock);
    }

    void GoFirst(const CancellationToken& turn) {
        {
            const std::scoped_lock lock(mutex);
            firstTurns.push_back(turn);
        }
        changed.notify_all();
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

    void Place(const void* job, const CancellationToken& turn) {
        const std::scoped_lock lock(mutex);
        places.push_back({job, turn});
    }

    void Unplace(const CancellationToken& turn) {
        if (!turn.CanBeCanceled())
            return;
        {
            const std::scoped_lock lock(mutex);
            if (const auto found = std::ranges::find(places, turn, &Placed::Turn); found != places.end())
                places.erase(found);
        }
        changed.notify_all();
    }

    /// Once no turn placed before `turn` in its job is left. Meanwhile a job's thread runs the work of
    /// the turns that go first, and only theirs: work of a turn after this one might wait for it in turn, beneath it.
    void WaitForEveryCore(const CancellationToken& turn, const CancellationToken& cancellation) {
        const auto wake = cancellation.OnCanceled([this] {
            // Under the lock, so that it comes before the wait or after it has begun, never in between.
            const std::scoped_lock lock(mutex);
            changed.notify_all();
        });
        if (!turn.CanBeCanceled())
            return;
        std::unique_lock lock(mutex);
        // Looked for afresh each time, as places come and go while the lock is let go.
        const auto isBefore = [&] {
            const auto own = std::ranges::find(places, turn, &Placed::Turn);
            return own != places.end() && std::any_of(places.begin(), own, [&](const Placed& placed) {
                       return placed.Job == own->Job && !placed.Turn.IsCancellationRequested();
                   });
        };
        if (!isBefore())
            return;
        ++waitingForEveryCore;
        const auto counted = qScopeGuard([&] { --waitingForEveryCore; });
        while (isBefore() && !cancellation.IsCancellationRequested()) {
            const auto first =
                isJobThread ? std::ranges::find_if(items, [&](const Item& waiting) { return GoesFirst(waiting); })
                            : items.end();
            if (first == items.end()) {
                changed.wait(lock);
                continue;
            }
            Run(first, lock);
        }
        cancellation.ThrowIfCancellationRequested();
    }

    std::size_t WaitingForEveryCore() {
        const std::scoped_lock lock(mutex);
        return waitingForEveryCore;
    }

private:
    struct Item {
        std::function<void()> Work;
        bool IsHelp = false;
        CancellationToken Turn;
        Clock::time_point Queued;
    };
    struct Placed {
        const void* Job;
        CancellationToken Turn;
    };

    /// Under the lock.
    bool GoesFirst(const Item& waiting) const {
        return waiting.Turn.CanBeCanceled() && std::ranges::count(firstTurns, waiting.Turn) > 0;
    }

    /// Takes `item` from what waits and runs it, for its own turn, without the lock, which it takes again.
    void Run(std::list<Item>::iterator item, std::unique_lock<std::mutex>& lock) {
        Item taken = std::move(*item);
        items.erase(item);
        lock.unlock();
        const auto relock = qScopeGuard([&] { lock.lock(); });
        const ScopedThreadValue turn(currentTurn, std::move(taken.Turn));
        CancellationToken before = Running::Instance().Set(currentTurn);
        const auto restore = qScopeGuard([&] { Running::Instance().Set(std::move(before)); });
        taken.Work();
    }

    std::mutex mutex;
    /// What is queued, a turn that goes first, or a place that goes.
    std::condition_variable changed;
    std::list<Item> items;
    std::vector<CancellationToken> firstTurns;
    /// In the order placed.
    std::list<Placed> places;
    std::size_t waitingForEveryCore = 0;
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

std::optional<CoreTimes> ReadSystemCoreTimes(pid_t id) {
    // Nanoseconds run, nanoseconds waited on a run queue, and the times run.
    QFile file(QStringLiteral("/proc/%1/schedstat").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> fields = file.readLine().simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ranRead = false, waitedRead = false;
    const CoreTimes times{std::chrono::nanoseconds(fields[0].toLongLong(&ranRead)),
                          std::chrono::nanoseconds(fields[1].toLongLong(&waitedRead))};
    if (!ranRead || !waitedRead)
        return std::nullopt;
    return times;
}

ServedBy::ServedBy(pid_t process, CancellationToken turn) : process(process), turn(std::move(turn)) {
    Running::Instance().Serve(process, this->turn);
}

ServedBy::~ServedBy() {
    Running::Instance().EndServing(process, turn);
}

ProcessorWait::ProcessorWait(CancellationToken turn) : turn(std::move(turn)) {}

bool ProcessorWait::HasWaitedMostly() {
    const auto now = Clock::now();
    std::vector<Seen> next;
    Clock::duration ran{}, waited{};
    bool isSeen = false;
    for (const pid_t id : Running::Instance().ThreadsOf(turn)) {
        const std::optional<CoreTimes> times = ReadCoreTimes(id);
        if (!times)
            continue;
        next.push_back({id, *times});
        // A thread that ran other work between might count another's wait; the turn's work runs long where it matters.
        if (const auto before = std::ranges::find(seen, id, &Seen::Id); before != seen.end()) {
            ran += times->Ran - before->Times.Ran;
            waited += times->Waited - before->Times.Waited;
            isSeen = true;
        }
    }
    const Clock::duration between = now - seenAt;
    seen = std::move(next);
    seenAt = now;
    return isSeen && waited > ran && waited * 2 > between;
}

InOrder::InOrder(const void* job, CancellationToken turn) : turn(std::move(turn)) {
    Waiting::Instance().Place(job, this->turn);
}

InOrder::~InOrder() {
    Waiting::Instance().Unplace(turn);
}

OnEveryCore::OnEveryCore(const CancellationToken& cancellation) : turn(currentTurn) {
    Waiting::Instance().WaitForEveryCore(turn, cancellation);
}

OnEveryCore::~OnEveryCore() {
    Waiting::Instance().Unplace(turn);
}

std::size_t WaitingForEveryCore() {
    return Waiting::Instance().WaitingForEveryCore();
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

void PreemptOnWaking() {
    SchedulingAttributes attributes;
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0)
        return;
    // A negative nice value is one that the threads it starts would lose, as they would a real-time policy.
    if (attributes.Policy != SCHED_OTHER || attributes.Nice < 0)
        return;
    attributes.Size = sizeof attributes;
    attributes.Flags |= resetOnFork;
    attributes.Runtime = std::chrono::nanoseconds(wakingSlice).count();
    // Needs no privilege; where it fails, or the system has no slices of its own for such threads, nothing changes.
    syscall(SYS_sched_setattr, 0, &attributes, 0);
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
