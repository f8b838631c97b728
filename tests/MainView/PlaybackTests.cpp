/*
 * Drives playback through the page's window: keys and clicks go in, and the results are read back
 * from the workspace's playback state and from the pixels and text on screen. Loading and decoding
 * take time, so most checks poll through WaitUntil. Where a later key depends on an earlier
 * result, an ASSERT ends the test instead of letting it run on from a wrong state.
 */
#include "CoreComponents/Sliders/CustomSlider.h"
#include "MainImageComponent/MainImage.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"

namespace Vistaloom::Testing {
namespace {

class PagePlayback : public testing::Test, public TestMainPage {
protected:
    MediaPlaybackPositionResult State() const {
        return Workspace().Playback().GetCurrentlyVisibleMediaPlaybackPosition();
    }
    // Position is empty when nothing has one to report, so it is tested before it is read. An
    // empty position counts as not there yet, and the wait goes on.
    bool IsAt(double seconds) const {
        return WaitUntil(
            [&] { return State().Position && std::abs(State().Position->TotalSeconds() - seconds) < 0.01; });
    }
    bool ShowsRed() {
        return WaitUntil([&] {
            const QColor color = ColorAt(Window.rect().center());
            return color.red() > 200 && color.green() < 60;
        });
    }
};

TEST_F(PagePlayback, KeysStepSkipAndPassAVideoThatFails) {
    MakeVideo(Folder / "a.mp4", {.Seconds = 30});
    Folder.Write("x.mp4", "Only words.");
    Folder.Write("y.jpg", MakeJpeg());
    Open("a.mp4");
    ASSERT_TRUE(ShowsRed());
    // Each press starts where the one before ended: 0 + 10 = 10, then 0.1 forward, 0.1 back, and
    // 10 back to 0.
    const std::pair<Qt::Key, double> presses[] = {
        {Qt::Key_0, 10}, {Qt::Key_Period, 10.1}, {Qt::Key_Comma, 10}, {Qt::Key_9, 0}};
    for (const auto& [key, position] : presses) {
        PressKey(Window, key);
        ASSERT_TRUE(IsAt(position)) << position;
    }

    PressKey(Window, Qt::Key_Right);
    EXPECT_TRUE(WaitUntil([&] {
        return ShowsText(Window,
                         "Failed to load the video. The video encoding is not supported or the file path is invalid.");
    }));
    PressKey(Window, Qt::Key_Right);
    EXPECT_TRUE(WaitUntilShown("y.jpg"));
    EXPECT_FALSE(TryFind<CustomSlider>(Window));
}

TEST_F(PagePlayback, AnAnimationPlaysAtLaunchAndAClickPausesIt) {
    Folder.Write("a.gif", MakeGif());
    ChangeSettings([](SessionSettings& settings) { settings.MultiFrameImageSettings.ClickImageToPlay = true; });
    Launch({"a.gif"});
    // The click has to meet a running animation, or it would not show a pause.
    ASSERT_TRUE(WaitUntil([&] { return State().IsPlaying; }));
    Click(Window, Window.rect().center());
    EXPECT_FALSE(State().IsPlaying);
}

TEST_F(PagePlayback, AVideoStartsAfterItsTransitionAndLeavesWithThePositionKept) {
    Folder.Write("a.jpg", MakeJpeg());
    MakeVideo(Folder / "b.mp4", {.Seconds = 60});
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowTransition = ShowTransitionOption::Always;
        settings.TransitionSettings.Effect = TransitionEffect::SlideHorizontal;
        settings.TransitionSettings.Duration = 0.3;
        settings.VideoSettings.AutoPlay = VideoAutoPlayOption::Always;
        settings.VideoSettings.RememberPlaybackPosition = true;
    });
    Open("a.jpg");
    PressKey(Window, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return State().IsPlaying; }));
    // Two pictures are visible while one slides over the other, so a count of one shows that
    // playback waited for the slide to end.
    EXPECT_EQ(std::ranges::count_if(Window.findChildren<MainImage*>(), &QWidget::isVisible), 1);

    // An empty optional compares less than any value, so a missing position keeps this waiting.
    ASSERT_TRUE(WaitUntil([&] { return State().Position > TimeSpan(); }));
    PressKey(Window, Qt::Key_0);
    PressKey(Window, Qt::Key_Left);
    ASSERT_TRUE(WaitUntilShown("a.jpg"));
    PressKey(Window, Qt::Key_Right);
    // Waits for a position, not for 10 seconds, which a video restarted from 0 might also reach by
    // playing on.
    ASSERT_TRUE(WaitUntil([&] { return State().Position.has_value(); }));
    EXPECT_GE(State().Position->TotalSeconds(), 10);
}

} // namespace
} // namespace Vistaloom::Testing
