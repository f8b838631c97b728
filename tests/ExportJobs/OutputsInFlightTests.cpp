// How many outputs an export makes ahead of the one that it writes.
#include "ExportJobs/OutputsInFlight.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

TEST(OutputsInFlight, NoMoreThanTheSlotsAndTheMemoryBoundButAlwaysTheNextInTurn) {
    OutputsInFlight inFlight(2, 1000);
    // The first starts whatever it takes.
    EXPECT_TRUE(inFlight.MayStart(5000));
    inFlight.Start(0, 600);
    EXPECT_FALSE(inFlight.MayStart(500));
    EXPECT_TRUE(inFlight.MayStart(400));
    inFlight.Start(1, 400);
    // Out of slots, though the memory would do once the first holds only its bytes.
    inFlight.Hold(0, 10);
    EXPECT_EQ(inFlight.Bytes(), 410u);
    EXPECT_FALSE(inFlight.MayStart(1));
    inFlight.Release(0);
    EXPECT_TRUE(inFlight.MayStart(590));
    EXPECT_FALSE(inFlight.MayStart(601));
    // What was never started, or has gone, changes nothing.
    inFlight.Release(7);
    inFlight.Hold(0, 900);
    EXPECT_EQ(inFlight.Count(), 1u);
    EXPECT_EQ(inFlight.Bytes(), 400u);
}

TEST(OutputsInFlight, AnEstimateGrowsWithThePictureAndItsFrames) {
    const TemporaryFolder folder;
    folder.Write("small.jpg", MakeJpeg({.Size = QSize(64, 48)}));
    folder.Write("large.jpg", MakeJpeg({.Size = QSize(640, 480)}));
    folder.Write("broken.jpg", "not a picture");
    folder.Write("three.gif", MakeGif({640, 480}));
    const auto small = OutputsInFlight::EstimatedBytes(folder / "small.jpg", true);
    const auto large = OutputsInFlight::EstimatedBytes(folder / "large.jpg", true);
    EXPECT_GE(large - small, std::uint64_t(640 * 480 - 64 * 48) * 16);
    // Two more frames than one.
    EXPECT_GE(OutputsInFlight::EstimatedBytes(folder / "three.gif", true) -
                  OutputsInFlight::EstimatedBytes(folder / "three.gif", false),
              std::uint64_t(2 * 640 * 480) * 16);
    EXPECT_GT(OutputsInFlight::EstimatedBytes(folder / "broken.jpg", true), 0u);
}

} // namespace
} // namespace Vistaloom::Testing
