// The threads on which a job's own work runs, one a core. Each lowers itself once as it starts, below every thread
// that the program starts otherwise: where the window's threads and a job's want the same core, the window's get it.
// A thread cannot raise itself again, so these threads do nothing but a job's work. Any thread.
#pragma once

#include "Platform/Cancellation.h"
#include "Platform/ScopedThreadValue.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace Vistaloom::JobThreads {

/// How many there are: the usable cores.
unsigned Count();

/// Queues `work` for one of them, as `JobWork`, for the calling thread's turn (`ForTurn`), which it keeps there, so
/// that what it queues in turn is for the same. Work of a turn that goes first (`GoFirst`) goes before all other that
/// waits; then work queued `first`, as what helps with work already begun; then the rest, in the order queued.
void Post(std::function<void()> work, bool first = false);

/// While it lives, the job's work that this thread queues is for the turn of `turn`: one output of an export, say.
class ForTurn : ScopedThreadValue<CancellationToken> {
public:
    explicit ForTurn(CancellationToken turn);
};

/// The work of `turn` goes first among what waits, until as many `StopGoingFirst` have been called.
void GoFirst(const CancellationToken& turn);
void StopGoingFirst(const CancellationToken& turn);

/// Whether work of `turn` that is not help to work begun has waited `age` or longer for a thread: every thread is
/// busy with other work.
bool HasWaitedForAThread(const CancellationToken& turn, std::chrono::steady_clock::duration age);

/// What the system has counted of a thread: the time it ran, and the time it was ready but waited for a core.
struct CoreTimes {
    std::chrono::nanoseconds Ran{};
    std::chrono::nanoseconds Waited{};
};

/// The counts of thread `id` of this process, read from the system; none where it keeps none.
std::optional<CoreTimes> ReadSystemCoreTimes(pid_t id);

/// While it lives, process `process`, one that the program started, works for `turn`, as a decoder serves a request:
/// its threads are watched with the turn's own (`ProcessorWait`).
class ServedBy {
public:
    ServedBy(pid_t process, CancellationToken turn);
    ~ServedBy();
    ServedBy(const ServedBy&) = delete;
    ServedBy& operator=(const ServedBy&) = delete;

private:
    pid_t process;
    CancellationToken turn;
};

/// How the counts are read: a test puts its own in place.
inline std::function<std::optional<CoreTimes>(pid_t id)> ReadCoreTimes = ReadSystemCoreTimes;

/// Watches the threads that run the work of `turn`, and those of the processes that serve it, which hold a thread and
/// yet barely run where other programs keep the cores busy: these threads give way to all of them. It reads the
/// system's counts, so it is asked off the interface thread, and seldom. One thread at a time.
class ProcessorWait {
public:
    explicit ProcessorWait(CancellationToken turn);

    /// Whether, between the last call and this one, the threads that ran work of the turn at both waited for a core
    /// more than they ran, and for most of that time. False at the first call.
    bool HasWaitedMostly();

private:
    struct Seen {
        pid_t Id;
        CoreTimes Times;
    };

    CancellationToken turn;
    std::vector<Seen> seen;
    std::chrono::steady_clock::time_point seenAt;
};

/// A turn's place in its job's order, for the work of its that takes every core by itself, such as an encode that
/// codes its tiles on all of them (`OnEveryCore`). Such work of a turn begins only once every turn placed before it in
/// the same job has done its own, or has none: its place gone, or the turn cancelled. Where outputs made ahead ran such
/// work beside the one in hand, they would share the cores alike and finish with it or before it. Placed in the job's
/// order.
class InOrder {
public:
    InOrder(const void* job, CancellationToken turn);
    ~InOrder();
    InOrder(const InOrder&) = delete;
    InOrder& operator=(const InOrder&) = delete;

private:
    CancellationToken turn;
};

/// While it lives, the calling thread's turn does its work that takes every core. Made, it waits until no turn placed
/// before it (`InOrder`) is left, while a job's thread runs the work of the turns that go first meanwhile, so that the
/// output in hand has the threads that wait; at once for a turn that has no place. It throws `OperationCanceled` once
/// `cancellation` is. Gone, it takes its turn's place away: the turns after it may begin theirs.
class OnEveryCore {
public:
    explicit OnEveryCore(const CancellationToken& cancellation);
    ~OnEveryCore();
    OnEveryCore(const OnEveryCore&) = delete;
    OnEveryCore& operator=(const OnEveryCore&) = delete;

private:
    CancellationToken turn;
};

/// How many threads wait so: what a test waits for.
std::size_t WaitingForEveryCore();

/// Whether the calling thread is one of them.
bool IsOne();

/// Lowers a thread, or a process that has no other thread yet, to a job's priority: the least nice value, among
/// threads that never take a core from another by waking. Its threads started later inherit it.
void LowerToJobPriority(pid_t id);

/// Lets the calling thread, one that answers the user such as the interface thread or one that draws for a window, take
/// a core from one of these as it wakes, at once, where otherwise it may wait out the slice of the core that the system
/// gave that thread: it asks for short slices for itself. The threads and processes that it starts later have the
/// usual slices. Where the system has no such slices, or the thread runs otherwise than as the normal kind at a nice
/// value of 0 or more, as the user may have started the program, it is left as it is.
void PreemptOnWaking();

/// Runs `start` on a thread of the program's priority, on the cores of the calling thread, and waits for it. A process
/// starts at the priority and on the cores of the thread that starts it, and one of these threads cannot raise itself
/// again: what a job starts that must not begin lowered, such as a process that loads its libraries, is started here.
/// The thread is made before these are, by the thread that first queues work for them. Not from within `start`.
void StartAtProgramPriority(const std::function<void()>& start);

} // namespace Vistaloom::JobThreads
