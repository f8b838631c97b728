#include "Imaging/Render/ParallelFor.h"
#include "Platform/JobThreads.h"
#include "Platform/JobWork.h"

#include <atomic>
#include <future>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>
#include <oneapi/tbb/parallel_for.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

struct Priority {
    int Nice = 0;
    int Policy = 0;
    bool IsJobWork = false;
    auto operator<=>(const Priority&) const = default;
    friend void PrintTo(const Priority& priority, std::ostream* out) {
        *out << "nice " << priority.Nice << ", policy " << priority.Policy << (priority.IsJobWork ? ", a job's" : "");
    }
};

Priority OfThisThread() {
    // Without whether the threads that it starts take the policy too: the interface thread's do not.
    return {getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), sched_getscheduler(0) & ~SCHED_RESET_ON_FORK,
            JobWork::IsCurrent()};
}

/// The priorities of the threads that ran each index, and of the loops nested in them.
class Seen {
public:
    void Record() {
        const std::scoped_lock lock(mutex);
        priorities.insert(OfThisThread());
    }
    std::set<Priority> Take() {
        const std::scoped_lock lock(mutex);
        return std::exchange(priorities, {});
    }

private:
    std::mutex mutex;
    std::set<Priority> priorities;
};

// A job's work runs where the window's threads come first, and these never lose their priority to it: the threads
// that a job lowers serve nothing else.
TEST(ParallelFor, AJobsWorkRunsOnlyOnLoweredThreads) {
    const Priority window = OfThisThread();
    ASSERT_LT(window.Nice, 19);
    const Priority job{19, SCHED_BATCH, true};
    Seen seen;
    const auto loop = [&](std::size_t count) {
        ParallelFor(count, {}, [&](std::size_t) {
            seen.Record();
            ParallelFor(4, {}, [&](std::size_t) { seen.Record(); });
        });
    };
    loop(256);
    EXPECT_EQ(seen.Take(), std::set{window});

    RunAsJobWork([&] {
        seen.Record();
        loop(256);
        // TBB's own threads serve the window alone.
        tbb::parallel_for(0, 256, [&](int) { seen.Record(); });
    });
    EXPECT_EQ(seen.Take(), std::set{job});
    // A job's loop asked on a thread of the window's own moves to the job's threads.
    {
        const JobWork asAJob;
        loop(64);
    }
    EXPECT_EQ(seen.Take(), std::set{job});

    loop(256);
    EXPECT_EQ(seen.Take(), std::set{window});
    EXPECT_FALSE(JobThreads::IsOne());
}

// More outputs at once than there are threads, each holding a lock over a loop that nests another: a thread that
// waits on its loop takes on no other work, which would want the lock that it holds.
TEST(ParallelFor, AJobsLoopsEndWithMoreOutputsThanThreadsAndLocksHeld) {
    const unsigned outputs = 3 * JobThreads::Count();
    std::atomic<std::size_t> done = 0;
    std::vector<std::future<void>> running;
    std::mutex shared;
    for (unsigned output = 0; output < outputs; ++output)
        running.push_back(std::async(std::launch::async, [&] {
            RunAsJobWork([&] {
                ParallelFor(8, {}, [&](std::size_t) {
                    const std::scoped_lock lock(shared);
                    ParallelFor(8, {}, [&](std::size_t) { ++done; });
                });
            });
        }));
    for (auto& output : running)
        output.get();
    EXPECT_EQ(done, outputs * 64);
}

// A failure or a cancellation ends a job's loop with no index still running, and is thrown to its caller.
TEST(ParallelFor, AJobsLoopEndsWithNoIndexRunningWhenOneFails) {
    BasicCancellationObject cancelled;
    cancelled.Cancel();
    std::atomic<int> running = 0;
    const auto loop = [&](const CancellationToken& cancellation) {
        RunAsJobWork([&] {
            ParallelFor(200, cancellation, [&](std::size_t index) {
                ++running;
                ParallelFor(50, {}, [](std::size_t) {});
                --running;
                if (index == 7)
                    throw std::runtime_error("seven");
            });
        });
    };
    EXPECT_THROW(loop({}), std::runtime_error);
    EXPECT_EQ(running, 0);
    EXPECT_THROW(loop(cancelled.Token()), OperationCanceled);
    EXPECT_EQ(running, 0);
}

} // namespace
} // namespace Vistaloom::Testing
