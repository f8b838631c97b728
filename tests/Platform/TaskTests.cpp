/*
 * These tests cover the coroutine tasks of the interface thread and what is built on them: locks,
 * deferrals, delays, pool work, coalesced passes and a shared timer. Most start coroutines that
 * stop at a wait, then finish, cancel or destroy what they wait for, and run the event loop until
 * the outcome shows. The recurring rule is ownership: a coroutine must not go on once its widget
 * or dispatcher has gone, and whatever it held has to be released.
 */
#include "Platform/AsyncLock.h"
#include "Platform/CoalescingLoop.h"
#include "Platform/CustomAsyncOperation.h"
#include "Platform/Delay.h"
#include "Platform/Pool.h"
#include "Platform/SharedDispatcherTimer.h"
#include "Platform/UnhandledException.h"
#include "Support/Wait.h"

#include <QSignalSpy>
#include <QWidget>
#include <QWindow>

#include <latch>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class WaitingWidget : public QWidget {
public:
    using QWidget::QWidget;

    // The flag is shared because it is read after the widget is gone. The lock is held in the
    // coroutine's own frame, so dropping the frame releases it.
    Task<> Wait(AsyncLock* lock, std::function<Task<>()> start, std::shared_ptr<bool> resumed) {
        const auto held = co_await lock->LockAsync();
        co_await start();
        *resumed = true;
        // Uses the widget after the waits, which would touch freed memory if the coroutine were
        // resumed after its deletion.
        update();
    }

    Task<> DestroySelf(std::shared_ptr<bool> resumed) {
        delete this;
        co_await Task<>();
        *resumed = true;
    }
};

// Drops the result, so that tasks of different types fit one list of functions that return Task<>.
template <typename T>
Task<> Discard(Task<T> task) {
    std::ignore = co_await std::move(task);
}

TEST(Task, NothingResumesOrStaysLockedAfterItsWidgetOrDispatcherHasGone) {
    // The first pass deletes the widget, the second shuts the dispatcher down while the widget
    // lives on.
    for (const bool shutsDown : {false, true}) {
        TaskCompletionSource<> source;
        AsyncLock otherLock;
        // Holding this lock, the deferral and the latch below keeps the awaitables that depend on
        // them unfinished until the test lets go.
        auto otherHolder = otherLock.LockAsync().Result();
        CustomDeferralSource deferrals;
        auto deferral = deferrals.GetDeferral();
        const auto poolGate = std::make_shared<std::latch>(1);
        const std::vector<std::function<Task<>()>> awaitables = {
            [&] { return source.GetTask(); },
            [&] { return RunOnPool([poolGate] { poolGate->wait(); }); },
            [&] { return Discard(Delay(1ms)); },
            [&] { return Yield(); },
            [&] { return Yield(Priority::Idle); },
            [&] { return Discard(otherLock.LockAsync()); },
            [&] { return deferrals.WaitForCompletion(); },
            [&] { return WhenAll({source.GetTask(), Yield()}); },
        };

        QWidget window;
        Dispatcher dispatcher(&window);
        auto* widget = new WaitingWidget(&window);
        const auto resumed = std::make_shared<bool>(false);
        // The waiting coroutines keep pointers to these locks, so they must stay at their
        // addresses.
        std::deque<AsyncLock> locks(awaitables.size());
        std::vector<Task<>> tasks;
        for (size_t i = 0; i < awaitables.size(); ++i) {
            // For each awaitable the first coroutine gets the lock and waits in start(), and the
            // second waits for the lock. Both kinds of wait are thus pending when the owner goes.
            tasks.push_back(widget->Wait(&locks[i], awaitables[i], resumed));
            tasks.push_back(widget->Wait(&locks[i], awaitables[i], resumed)); // Queued behind the first.
        }

        if (shutsDown)
            dispatcher.ShutDown();
        else
            delete widget;

        // Now everything waited for is let finish, which gives a coroutine left behind by mistake
        // its chance to resume. The pause of 2 ms outlasts the delay of 1 ms.
        source.SetResult();
        poolGate->count_down();
        otherHolder.Dispose();
        deferral.Dispose();
        ASSERT_TRUE(WaitForPool(30s));
        Await(Delay(2ms));
        RunQueuedWork();

        EXPECT_FALSE(*resumed);
        for (const auto& task : tasks)
            EXPECT_THROW(task.Result(), OperationCanceled);
        // A lock is free again only if the dropped holder released it and the dropped waiter
        // behind it did not take it.
        for (auto& lock : locks)
            EXPECT_TRUE(lock.LockAsync().IsCompleted());
        EXPECT_TRUE(otherLock.LockAsync().IsCompleted());
    }
}

TEST(Task, ACoroutineThatDestroysItsOwnerEndsAtItsNextWait) {
    const auto resumed = std::make_shared<bool>(false);
    EXPECT_THROW(Await((new WaitingWidget)->DestroySelf(resumed)), OperationCanceled);
    EXPECT_FALSE(*resumed);
}

TEST(Task, ASharedObjectLivesUntilItsCoroutineEnds) {
    struct Record : std::enable_shared_from_this<Record> {
        int Value = 7;
        Task<int> Read() const {
            co_await Yield();
            co_return Value;
        }
    };
    auto record = std::make_shared<Record>();
    const std::weak_ptr watched = record;
    // The exchange empties the variable, and its temporary pointer ends with this statement. From
    // then on only the suspended coroutine keeps the record alive.
    const auto task = std::exchange(record, nullptr)->Read();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(Await(task), 7);
    // The finished task is still in scope, but no longer holds the record.
    EXPECT_TRUE(watched.expired());
}

TEST(Task, EveryAwaiterGetsThePoolsResultOnTheInterfaceThread) {
    const auto read = [](Task<std::string> task) -> Task<std::string> {
        const auto text = co_await std::move(task);
        co_return Dispatcher::IsInterfaceThread() ? text : "wrong thread";
    };
    std::vector<Task<std::string>> readers;
    {
        const auto work = RunOnPool([] { return std::string(Dispatcher::IsInterfaceThread() ? "blocked" : "made"); });
        // Both readers await the same work, and the test's own handle goes at the end of this
        // block, so the result must live on through theirs.
        readers = {read(work), read(work)};
    }
    for (const auto& reader : readers)
        EXPECT_EQ(Await(reader), "made");
    // Awaiting a finished task goes straight on, without a turn of the event loop.
    EXPECT_TRUE(read(Task<std::string>::FromResult("ready")).IsCompleted());
    // The source is a temporary that ends with this statement without a result, and its waiter
    // gets a cancellation instead of waiting forever.
    const auto abandoned = read(TaskCompletionSource<std::string>().GetTask());
    EXPECT_THROW(Await(abandoned), OperationCanceled);
}

TEST(Task, OnlyExceptionsThatNobodySawAreReported) {
    // The count is atomic since a report may come from a pool thread, and shared so that the
    // handler can outlive the test.
    const auto reports = std::make_shared<std::atomic<int>>(0);
    SetUnhandledExceptionHandler([reports](std::exception_ptr) { ++*reports; });
    const auto fail = [](auto error) -> Task<> {
        co_await Yield();
        throw error;
    };

    EXPECT_THROW(Await(fail(std::runtime_error("seen"))), std::runtime_error);
    // A cancellation is no failure, so it goes unreported even though nobody awaits the task.
    fail(OperationCanceled());
    RunQueuedWork();
    EXPECT_EQ(*reports, 0);

    {
        // One that was awaited by a coroutine that has since been dropped concerns nobody.
        const TaskCompletionSource<> source;
        const auto resumed = std::make_shared<bool>(false);
        AsyncLock lock;
        auto* widget = new WaitingWidget;
        std::ignore = widget->Wait(&lock, [&] { return source.GetTask(); }, resumed);
        delete widget;
        source.SetException(std::make_exception_ptr(std::runtime_error("abandoned")));
    }
    RunQueuedWork();
    EXPECT_EQ(*reports, 0);

    // Three ways to lose an exception: in a dropped task, in dropped pool work and in a posted
    // function. Each must be reported once.
    fail(std::runtime_error("forgotten"));
    RunOnPool([] { throw std::runtime_error("forgotten on the pool"); });
    Dispatcher::Application().Post([] { throw std::runtime_error("posted"); });
    EXPECT_TRUE(WaitUntil([&] { return *reports == 3; }));
}

TEST(Dispatcher, IdleWorkGivesWayToNormalWorkAndInput) {
    struct KeyWindow : QWindow {
        bool HasKey = false;
        void keyPressEvent(QKeyEvent*) override { HasKey = true; }
    } window;
    Dispatcher dispatcher;
    int done = 0;
    // Stays -1 until the normal work has run, which tells "not yet" from any real count.
    int doneBeforeNormalWork = -1;
    for (int i = 0; i < 1000; ++i) {
        dispatcher.Post(
            [&] {
                if (++done == 1) {
                    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}));
                    // Posted from the first idle item, this notes how many have run when its turn
                    // comes: 1 means that no second idle item went ahead of it.
                    dispatcher.Post([&] { doneBeforeNormalWork = done; });
                }
                std::this_thread::sleep_for(1ms); // Stands for work.
            },
            Priority::Idle);
    }
    ASSERT_TRUE(WaitUntil([&] { return window.HasKey && doneBeforeNormalWork >= 0; }));
    EXPECT_EQ(doneBeforeNormalWork, 1);
    // Of 1000 queued items only a few may run before the key press arrives; working through the
    // whole queue first would take at least a second.
    EXPECT_LE(done, 6);

    const int doneAtShutDown = done;
    // The hundreds of idle items still queued must be dropped, not run, by the shutdown.
    dispatcher.ShutDown();
    RunQueuedWork();
    EXPECT_EQ(done, doneAtShutDown);
}

TEST(AsyncLock, ServesTakersInOrder) {
    AsyncLock lock;
    std::vector<int> order;
    const auto take = [](AsyncLock* lock, std::vector<int>* order, int number) -> Task<> {
        const auto held = co_await lock->LockAsync();
        order->push_back(number);
        // Gives the others a chance to run while the lock is held. If it let two in, their numbers
        // would mix, as in 1, 2, -1.
        co_await Yield(Priority::Idle);
        order->push_back(-number);
    };
    Await(WhenAll({take(&lock, &order, 1), take(&lock, &order, 2), take(&lock, &order, 3)}));
    EXPECT_THAT(order, ElementsAre(1, -1, 2, -2, 3, -3));
}

TEST(CustomDeferralSource, APeriodLastsUntilItsLastDeferralEnds) {
    int changes = 0;
    // Called when a period starts and when it ends, not for each deferral: the two overlapping
    // ones below make 2 changes together.
    auto source = std::make_unique<CustomDeferralSource>([&] { ++changes; });
    EXPECT_TRUE(source->WaitForCompletion().IsCompleted());

    auto first = source->GetDeferral();
    const auto ended = source->WaitForCompletion();
    auto second = source->GetDeferral();
    first.Dispose();
    // Disposing of the same deferral again must not count for the second one, or the period would
    // end too early.
    first.Dispose();
    EXPECT_FALSE(ended.IsCompleted());
    second = {};
    EXPECT_TRUE(ended.IsCompleted());
    EXPECT_EQ(changes, 2);

    first = source->GetDeferral();
    // The third change was the start of a new period. Once the source has gone, ending the
    // deferral that outlived it calls nothing.
    source.reset();
    first.Dispose();
    EXPECT_EQ(changes, 3);
}

TEST(Delay, EndsEarlyWhenCancelledAndTimesOperationsOut) {
    EXPECT_TRUE(Await(Delay(1ms)));
    const CancelableDelay delay(1h);
    // True means that the time ran out, false that the delay was cancelled, here from another
    // thread. The pool is waited for below because its work refers to the local delay.
    RunOnPool([&delay] { delay.Cancel(); });
    EXPECT_FALSE(Await(delay.GetTask()));
    ASSERT_TRUE(WaitForPool(30s));

    const TaskCompletionSource<int> slow;
    const BasicCancellationObject cancellation;
    EXPECT_EQ(Await(CancelOperationAndReturnAfterTimeout(RunOnPool([] { return 3; }), cancellation, 1h)), 3);
    EXPECT_FALSE(cancellation.IsCancellationRequested());
    // The source is left without a result, so the timeout must both request the cancellation and
    // end the wait.
    EXPECT_THROW(Await(CancelOperationAndReturnAfterTimeout(slow.GetTask(), cancellation, 1ms)), OperationCanceled);
    EXPECT_TRUE(cancellation.IsCancellationRequested());
}

TEST(CoalescingLoop, RequestsDuringAPassShareOneMoreEvenIfItFails) {
    // Each pass lasts until the test completes its source, so the test decides what is requested
    // during which pass.
    std::deque<TaskCompletionSource<>> passes;
    CoalescingLoop loop(Dispatcher::Application(), std::nullopt, [&] { return passes.emplace_back().GetTask(); });
    const auto first = loop.Request();
    const auto second = loop.Request();
    // The first request starts a pass at once; the second and this one come while it runs and
    // share the next, hence two passes for three requests.
    loop.Request();
    ASSERT_EQ(passes.size(), 1u);

    // The failure reaches only the request that the pass served, and the next pass starts all the
    // same.
    passes[0].SetException(std::make_exception_ptr(std::runtime_error("failed")));
    EXPECT_THROW(Await(first), std::runtime_error);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_FALSE(second.IsCompleted());

    passes[1].SetResult();
    Await(loop.WhenIdle());
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(passes.size(), 2u);
}

TEST(CustomAsyncOperation, SignalsOnceAndCompletesWithItsSource) {
    auto source = std::make_unique<CustomAsyncOperationSource>(true);
    const auto operation = source->Operation();
    const QSignalSpy canceled(operation.get(), &CustomAsyncOperation::Canceled);
    const QSignalSpy completed(operation.get(), &CustomAsyncOperation::Completed);
    operation->Cancel();
    operation->Cancel();
    EXPECT_TRUE(operation->Token().IsCancellationRequested());
    // Cancelling is only a request: the operation stays open until its source ends, here by being
    // destroyed.
    EXPECT_FALSE(operation->IsCompleted());
    source.reset();
    EXPECT_EQ(canceled.size(), 1);
    EXPECT_EQ(completed.size(), 1);
}

TEST(SharedDispatcherTimer, TicksOnlyWhileUsedAndAwake) {
    SharedDispatcherTimer timer(1ms);
    QSignalSpy ticks(&timer, &SharedDispatcherTimer::Tick);
    // Old ticks are cleared first, so only those within the next 20 ms count, ample time at a
    // period of 1 ms.
    const auto isTicking = [&] {
        ticks.clear();
        Await(Delay(20ms));
        return !ticks.isEmpty();
    };
    auto first = timer.Use();
    auto second = timer.Use();
    // The second user still needs the timer, so it goes on; it stops when that one ends too.
    first.Dispose();
    EXPECT_TRUE(isTicking());
    timer.SetSuspended(true);
    EXPECT_FALSE(isTicking());
    timer.SetSuspended(false);
    EXPECT_TRUE(isTicking());
    second.Dispose();
    EXPECT_FALSE(isTicking());
}

} // namespace
} // namespace Vistaloom::Testing
