/*
 * Tests the histogram manager with an engine whose computations block until a test releases them,
 * so a test can look at the manager while work is still under way. A request goes through the
 * fixture to the manager, which calls the engine. The engine's counters then show what was really
 * computed, and the cache count shows what was kept. Where a test needs a computation to be in
 * progress, it first waits for the started count and then cancels, changes settings or releases.
 */
#include "Imaging/Histograms/ImageHistogramManager.h"
#include "Support/Frames/Frames.h"
#include "Support/Wait.h"

#include <condition_variable>

#include <gtest/gtest.h>

namespace Vistaloom {

using Testing::Await;
using Testing::WaitUntil;

namespace {

/// An engine that holds each computation until the test lets it go, and counts what it did.
class HeldEngine {
public:
    // The returned function captures this, so the engine has to outlive every computation that
    // uses it. Each call makes a new result object, which is why equal pointers in the tests prove
    // that a computation was shared.
    ImageHistogramManager::Engine Get() {
        return [this](const ImagePyramid&, const HistogramRequest& request) -> ComputeHistogramResultPtr {
            std::unique_lock lock(mutex);
            ++started;
            ++running;
            mostAtOnce = std::max(mostAtOnce, running);
            changed.notify_all();
            // Releases are counted permits, not mere wake-ups: one given before a computation
            // starts is still there when it gets here. The wait gives up the mutex, so the
            // counters can be read while computations are held.
            changed.wait(lock, [&] { return released > 0; });
            --released;
            --running;
            // The exchange clears the flag, so one call to FailNext fails one computation: the
            // first to get past the wait after the flag is set.
            if (std::exchange(failNext, false))
                throw OperationCanceled(); // as a cancelled read of the frame would

            return std::make_shared<ComputeHistogramResult>(
                ComputeHistogramResult{std::vector<float>(2, float(request.Channel))});
        };
    }

    void Release(int count = 1) {
        const std::scoped_lock lock(mutex);
        released += count;
        changed.notify_all();
    }
    int Started() const {
        const std::scoped_lock lock(mutex);
        return started;
    }
    int Running() const {
        const std::scoped_lock lock(mutex);
        return running;
    }
    int MostAtOnce() const {
        const std::scoped_lock lock(mutex);
        return mostAtOnce;
    }
    void FailNext() {
        const std::scoped_lock lock(mutex);
        failNext = true;
    }

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    // released holds the permits not yet used up; each computation takes one. mostAtOnce is a
    // high-water mark and does not fall when computations end.
    int started = 0, running = 0, mostAtOnce = 0, released = 0;
    bool failNext = false;
};

class ImageHistogramManagerTest : public testing::Test {
protected:
    // This body runs before the members are destroyed. The large release frees computations that a
    // test left held, for example after a failed assertion, and the wait keeps the mutex and
    // counters alive until they have left the engine.
    ~ImageHistogramManagerTest() override {
        engine.Release(1000);
        (void)WaitUntil([&] { return engine.Running() == 0; });
    }

    ImageHistogramRequest Request(std::uint64_t key, ImageHistogramChannel channel = ImageHistogramChannel::Value) {
        return {.Channel = channel, .ImageKey = key, .Frame = frame};
    }
    Task<ImageHistogramComputeResultPtr> Compute(std::uint64_t key, CancellationToken cancellation = {}) {
        return manager->ComputeHistogramForImage(Request(key), nullptr, std::move(cancellation));
    }
    /// Computes and caches the histograms of these keys, one after the other.
    void Fill(std::uint64_t first, std::uint64_t last) {
        // Needs keys that are not cached yet. A cached key would not use its permit, and the next
        // computation would then run through without being held.
        for (std::uint64_t key = first; key <= last; ++key) {
            auto task = Compute(key);
            engine.Release();
            ASSERT_TRUE(Await(task));
        }
    }

    HeldEngine engine;
    ImagePyramidPtr frame = Testing::MakeImage({4, 4}, Testing::Flat({1, 1, 1, 1}));
    // Declared after engine because its initializer calls engine.Get(); this order also destroys
    // the manager member before the engine.
    ImageHistogramManagerPtr manager = ImageHistogramManager::Create(engine.Get());
};

} // namespace

TEST_F(ImageHistogramManagerTest, SharesOneComputationAndCachesIt) {
    auto first = Compute(1);
    auto second = Compute(1);
    ASSERT_TRUE(WaitUntil([&] { return engine.Started() == 1; }));
    engine.Release();
    const auto a = Await(first), b = Await(second);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine.Started(), 1);
    EXPECT_EQ(manager->CachedHistogramCount(), 1U);
    EXPECT_EQ(manager->GetCachedHistogramForImage(Request(1), nullptr), a);
    // No permit is left here, so this request can be answered only from the cache.
    EXPECT_EQ(Await(Compute(1)), a);
    EXPECT_EQ(engine.Started(), 1);
    // Another channel, frame or image is another histogram.
    EXPECT_FALSE(manager->GetCachedHistogramForImage(Request(1, ImageHistogramChannel::Red), nullptr));
    EXPECT_FALSE(manager->GetCachedHistogramForImage(Request(2), nullptr));
    // This request has no frame, and passing the earlier result as second argument does not make
    // it the answer.
    EXPECT_FALSE(manager->GetCachedHistogramForImage({.ImageKey = 1}, a));
}

TEST_F(ImageHistogramManagerTest, ACancelAnswersOnlyItsOwnRequester) {
    BasicCancellationObject cancel;
    auto cancelled = Compute(1, cancel.Token());
    auto other = Compute(1);
    ASSERT_TRUE(WaitUntil([&] { return engine.Started() == 1; }));
    // The computation is still held, so the null answer below comes from the cancel and not from a
    // finished computation.
    cancel.Cancel();
    EXPECT_EQ(Await(cancelled), nullptr);
    EXPECT_FALSE(other.IsCompleted());
    engine.Release();
    ASSERT_TRUE(Await(other));
    EXPECT_EQ(engine.Started(), 1);
    EXPECT_EQ(manager->CachedHistogramCount(), 1U);

    // A request cancelled before it is asked gets nothing, and nothing is computed for it.
    BasicCancellationObject early;
    early.Cancel();
    EXPECT_EQ(Await(Compute(2, early.Token())), nullptr);
    EXPECT_EQ(engine.Started(), 1);
}

TEST_F(ImageHistogramManagerTest, ARunningComputationOutlivesItsOnlyRequester) {
    BasicCancellationObject cancel;
    auto task = Compute(1, cancel.Token());
    ASSERT_TRUE(WaitUntil([&] { return engine.Started() == 1; }));
    cancel.Cancel();
    EXPECT_EQ(Await(task), nullptr);
    engine.Release();
    // No task is left to await, so the cache count is polled until the abandoned result arrives.
    ASSERT_TRUE(WaitUntil([&] { return manager->CachedHistogramCount() == 1; }));
    EXPECT_EQ(engine.Started(), 1);
}

TEST_F(ImageHistogramManagerTest, RunsTwoAtATimeInOrder) {
    std::vector<Task<ImageHistogramComputeResultPtr>> tasks;
    for (std::uint64_t key = 1; key <= 5; ++key)
        tasks.push_back(Compute(key));
    // Of a batch that nobody waits for any more, nothing is started.
    BasicCancellationObject cancel;
    tasks.push_back(Compute(6, cancel.Token()));
    cancel.Cancel();
    // Keys 1 and 2 start first, two releases let 3 and 4 in, and then 5 runs alone. The count
    // stops at 5 because key 6 was cancelled while it was still queued.
    for (const int expected : {2, 4, 5}) {
        ASSERT_TRUE(WaitUntil([&] { return engine.Started() == expected; }))
            << engine.Started() << " " << engine.Running();
        EXPECT_EQ(engine.Running(), expected == 5 ? 1 : 2);
        engine.Release(2);
    }
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(Await(tasks[i]));
    EXPECT_EQ(Await(tasks[5]), nullptr);
    EXPECT_EQ(engine.MostAtOnce(), 2);
    EXPECT_EQ(engine.Started(), 5);
}

TEST_F(ImageHistogramManagerTest, AFailureBeforeCountingAnswersNothingAndTheQueueGoesOn) {
    engine.FailNext();
    auto failed = Compute(1);
    engine.Release();
    EXPECT_EQ(Await(failed), nullptr);
    EXPECT_EQ(manager->CachedHistogramCount(), 0U);
    // The same key again: a second start shows that the failure was not remembered as an answer.
    auto next = Compute(1);
    engine.Release();
    EXPECT_TRUE(Await(next));
    EXPECT_EQ(engine.Started(), 2);
}

TEST_F(ImageHistogramManagerTest, ADifferentRenderSettingEmptiesTheCache) {
    Fill(1, 3);
    // Equal in content but a different object: the cache stays, and the manager goes on holding
    // its own settings object.
    auto equal = std::make_shared<ImageHistogramManagerImageProcessingSettings>();
    manager->SetImageRenderSettings(equal);
    EXPECT_EQ(manager->CachedHistogramCount(), 3U);
    EXPECT_NE(manager->ImageRenderSettings(), equal);

    // Key 4 has to be inside the engine before the settings change, so that its result belongs to
    // the old ones.
    auto pending = Compute(4);
    ASSERT_TRUE(WaitUntil([&] { return engine.Started() == 4; }));
    auto hdr = std::make_shared<ImageHistogramManagerImageProcessingSettings>();
    hdr->IsDisplayInHdrMode = true;
    manager->SetImageRenderSettings(hdr);
    EXPECT_EQ(manager->CachedHistogramCount(), 0U);
    // Computed under the old settings: returned, but not kept.
    engine.Release();
    const auto stale = Await(pending);
    ASSERT_TRUE(stale);
    EXPECT_EQ(manager->CachedHistogramCount(), 0U);
    EXPECT_FALSE(manager->GetCachedHistogramForImage(Request(4), stale));
}

TEST_F(ImageHistogramManagerTest, EvictsTheOldestTenAtAHundred) {
    Fill(1, 99);
    EXPECT_EQ(manager->CachedHistogramCount(), 99U);
    // The hundredth entry triggers the eviction: 100 less the ten oldest, keys 1 to 10, leaves 90.
    // Keys 10 and 11 are the two sides of that border.
    Fill(100, 100);
    EXPECT_EQ(manager->CachedHistogramCount(), 90U);
    EXPECT_FALSE(manager->GetCachedHistogramForImage(Request(10), nullptr));
    EXPECT_TRUE(manager->GetCachedHistogramForImage(Request(11), nullptr));
    EXPECT_TRUE(manager->GetCachedHistogramForImage(Request(100), nullptr));
}

TEST_F(ImageHistogramManagerTest, KeepsOnlyTheImagesInTheList) {
    Fill(1, 3);
    // Key 7 was never cached, and listing it adds nothing. The empty list further down removes
    // everything.
    manager->ClearCacheIfNotInImageList({2, 7});
    EXPECT_EQ(manager->CachedHistogramCount(), 1U);
    EXPECT_TRUE(manager->GetCachedHistogramForImage(Request(2), nullptr));
    manager->ClearCacheIfNotInImageList({});
    EXPECT_EQ(manager->CachedHistogramCount(), 0U);
}

} // namespace Vistaloom
