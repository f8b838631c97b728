#include "MediaSources/CustomImageSource.h"
#include "Settings/Model/SessionSettings.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

class WorkspaceHistogramTest : public testing::Test {
protected:
    WorkspaceHistogramTest() { app.OpenPhotos(2, {64, 48}); }

    /// Computes the histogram of the file on screen.
    void CountVisible() {
        const auto* source =
            dynamic_cast<const CustomImageSource*>(app.Workspace.Media().CurrentlyVisibleMediaSource().get());
        ASSERT_TRUE(source);
        ASSERT_TRUE(Testing::Await(Manager().ComputeHistogramForImage(
            {.ImageKey = source->Key(), .Frame = source->CurrentFrameForDisplay()}, nullptr)));
    }
    ImageHistogramManager& Manager() const { return *app.Workspace.Histograms().ImageHistogramManager(); }

    Testing::TestWorkspace app;
};

} // namespace

TEST_F(WorkspaceHistogramTest, ARenderSettingThatChangesEmptiesTheCache) {
    CountVisible();
    ASSERT_EQ(Manager().CachedHistogramCount(), 1U);
    app.ChangeSettings([](SessionSettings& s) { s.SlideshowInterval = 7; });
    EXPECT_EQ(Manager().CachedHistogramCount(), 1U);
    app.ChangeSettings([](SessionSettings& s) { s.InputImageUseEmbeddedProfile = false; });
    EXPECT_EQ(Manager().CachedHistogramCount(), 0U);
}

TEST_F(WorkspaceHistogramTest, KeepsTheHistogramsOfTheMediumOnScreen) {
    CountVisible();
    app.Show("img2.jpg");
    // A quick picture may be on screen first; the histogram is of the file's own source once it has replaced it.
    ASSERT_TRUE(Testing::WaitUntil(
        [&] { return app.File("img2.jpg")->MediaSource() == app.Workspace.Media().CurrentlyVisibleMediaSource(); }));
    CountVisible();
    ASSERT_EQ(Manager().CachedHistogramCount(), 2U);
    // Both files' media are said to go, but the second is on screen.
    app.Workspace.Histograms().ClearUnusedImageHistograms({app.File("img1.jpg"), app.File("img2.jpg")});
    EXPECT_EQ(Manager().CachedHistogramCount(), 1U);
    app.Workspace.Histograms().ClearImageHistograms();
    EXPECT_EQ(Manager().CachedHistogramCount(), 0U);
}

} // namespace Vistaloom
