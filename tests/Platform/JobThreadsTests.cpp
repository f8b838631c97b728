#include "Platform/JobThreads.h"
#include "Support/Scheduling.h"
#include "Support/Wait.h"
#include "Support/WithoutPrivileges.h"

#include <QScopeGuard>

#include <atomic>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

namespace Vistaloom::Testing {
namespace {

using Clock = std::chrono::steady_clock;

/// Counts in place of the system's: since it was last read, every thread ran or waited for a core the whole time.
class FakeCoreTimes {
public:
    FakeCoreTimes() {
        JobThreads::ReadCoreTimes = [this](pid_t) {
            const std::scoped_lock lock(mutex);
            const auto now = Clock::now();
            (isWaiting ? times.Waited : times.Ran) += now - readAt;
            readAt = now;
            return std::optional(times);
        };
    }
    ~FakeCoreTimes() { JobThreads::ReadCoreTimes = JobThreads::ReadSystemCoreTimes; }
    FakeCoreTimes(const FakeCoreTimes&) = delete;
    FakeCoreTimes& operator=(const FakeCoreTimes&) = delete;

    void SetWaiting(bool value) {
        const std::scoped_lock lock(mutex);
        isWaiting = value;
    }

private:
    std::mutex mutex;
    bool isWaiting = true;
    JobThreads::CoreTimes times;
    Clock::time_point readAt = Clock::now();
};

/// Work of `turn` that holds a job's thread until the promise is kept.
std::shared_ptr<std::atomic<bool>> HoldAThread(const CancellationToken& turn, std::shared_future<void> released) {
    auto running = std::make_shared<std::atomic<bool>>(false);
    const JobThreads::ForTurn forTurn(turn);
    JobThreads::Post([running, released] {
        *running = true;
        released.wait();
        *running = false;
    });
    return running;
}

TEST(JobThreads, TheSystemCountsTheTimeAThreadOfTheirsRan) {
    std::promise<std::optional<JobThreads::CoreTimes>> read;
    JobThreads::Post([&] {
        // Long enough to be counted: 20 ms on a core, however long the cores are busy with others meanwhile.
        const auto ranFor = [] {
            timespec time{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
            return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
        };
        for (const auto start = ranFor(); ranFor() - start < std::chrono::milliseconds(20);) {
        }
        read.set_value(JobThreads::ReadSystemCoreTimes(gettid()));
    });
    const std::optional<JobThreads::CoreTimes> times = read.get_future().get();
    ASSERT_TRUE(times) << "no counts of the thread's";
    EXPECT_GE(times->Ran, std::chrono::milliseconds(10));
}

/// The scheduling of a thread that the calling one starts, after `change`.
Scheduling OfANewThread(const std::function<void()>& change = {}) {
    Scheduling seen;
    std::thread([&] {
        if (change)
            change();
        seen = SchedulingOf();
    }).join();
    return seen;
}

// The interface thread takes a core from a job's thread as it wakes: it has a short slice of its own, at the policy and
// nice value that it had, as has any thread of the normal kind that asks, without privileges. What such threads start
// has the usual slice, and so have the job's threads, lowered still; a thread that runs otherwise is left so.
TEST(JobThreads, ThreadsThatAnswerTheUserAloneHaveShortSlices) {
    const Scheduling usual = OfANewThread();
    if (usual.Slice == std::chrono::nanoseconds(0))
        GTEST_SKIP() << "The system gives no thread a slice of its own.";
    EXPECT_FALSE(usual.StartsAsUsual);
    const auto shortSlice = std::chrono::microseconds(200);
    // The test's own thread made the application object.
    EXPECT_EQ(SchedulingOf(getpid()), (Scheduling{SCHED_OTHER, usual.Nice, shortSlice, true}));

    const WithoutPrivileges unprivileged;
    const auto nice = [](int value) { return [=] { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), value); }; };
    const auto batch = [] {
        const sched_param none{.sched_priority = 0};
        sched_setscheduler(0, SCHED_BATCH, &none);
    };
    const auto asking = [](const std::function<void()>& change) {
        return [=] {
            change();
            JobThreads::PreemptOnWaking();
        };
    };
    EXPECT_EQ(OfANewThread(asking(nice(5))), (Scheduling{SCHED_OTHER, 5, shortSlice, true}));
    EXPECT_EQ(OfANewThread(asking(batch)), (Scheduling{SCHED_BATCH, usual.Nice, usual.Slice, false}));
    std::optional<Scheduling> started;
    OfANewThread([&] {
        JobThreads::PreemptOnWaking();
        started = OfANewThread();
    });
    EXPECT_EQ(started, usual);

    std::promise<Scheduling> job;
    JobThreads::Post([&] { job.set_value(SchedulingOf()); });
    EXPECT_EQ(job.get_future().get(), (Scheduling{SCHED_BATCH, 19, usual.Slice, false}));
}

/// A turn whose work holds a thread but barely runs on it, as where other programs keep the cores, is told as
/// waiting for the processor, from the second look on, and no longer once it runs or is done; a turn with no work
/// there, or none, never.
TEST(JobThreads, AWorkThatHoldsAThreadButWaitsForACoreIsToldAsWaitingUntilItRuns) {
    FakeCoreTimes fake;
    BasicCancellationObject held, other;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    auto releaseOnce = qScopeGuard([&] { release.set_value(); });
    const auto running = HoldAThread(held.Token(), released);
    ASSERT_TRUE(WaitUntil([&] { return running->load(); }));

    JobThreads::ProcessorWait heldWait(held.Token()), otherWait(other.Token()), noTurn({});
    EXPECT_FALSE(heldWait.HasWaitedMostly()) << "nothing to compare at the first look";
    EXPECT_FALSE(otherWait.HasWaitedMostly());
    EXPECT_FALSE(noTurn.HasWaitedMostly());
    EXPECT_TRUE(WaitUntil([&] { return heldWait.HasWaitedMostly(); }));
    EXPECT_FALSE(otherWait.HasWaitedMostly()) << "a turn with no work on the threads";
    EXPECT_FALSE(noTurn.HasWaitedMostly());

    fake.SetWaiting(false);
    EXPECT_TRUE(WaitUntil([&] { return !heldWait.HasWaitedMostly(); }));
    fake.SetWaiting(true);
    EXPECT_TRUE(WaitUntil([&] { return heldWait.HasWaitedMostly(); }));

    releaseOnce.dismiss();
    release.set_value();
    ASSERT_TRUE(WaitUntil([&] { return !running->load(); }));
    heldWait.HasWaitedMostly();
    EXPECT_FALSE(heldWait.HasWaitedMostly()) << "its work is done";
}

/// A process that serves a turn, as a decoder does its request, is watched as the turn's own threads are, while it
/// serves it.
TEST(JobThreads, AProcessThatServesATurnIsWatchedWhileItServesIt) {
    const FakeCoreTimes fake;
    const BasicCancellationObject turn;
    JobThreads::ProcessorWait wait(turn.Token());
    {
        const JobThreads::ServedBy served(getpid(), turn.Token());
        EXPECT_FALSE(wait.HasWaitedMostly());
        EXPECT_TRUE(WaitUntil([&] { return wait.HasWaitedMostly(); }));
    }
    wait.HasWaitedMostly();
    EXPECT_FALSE(wait.HasWaitedMostly()) << "it no longer serves the turn";
}

} // namespace
} // namespace Vistaloom::Testing
