/*
 * Checks how a multi-frame image plays inside a real window: starting by itself, pausing for
 * different reasons, and showing its control bar. The fixture writes one GIF, and each test opens
 * the folder and then acts through the workspace, the pointer or the bar. Settings that affect the
 * start must be changed before the folder is opened, since playback begins there.
 */
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "PlaybackFixture.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom::Testing {
namespace {

class AnimationPlayback : public PlaybackFixture {
protected:
    AnimationPlayback() {
        // Eleven red frames and a blue one make twelve, so that blue alone proves the last frame
        // is drawn.
        std::vector<GifFrame> frames(11, {Qt::red});
        frames.push_back({Qt::blue});
        Folder.Write("a.gif", MakeGif({160, 120}, frames));
    }
    MainImageMultiFrameImagePlayerManager& Animation() { return Playback.Current().Animation(); }
};

TEST_F(AnimationPlayback, PlaysByItselfAndGoesToATypedFrame) {
    OpenFolder();
    EXPECT_TRUE(Animation().IsPlaying());
    EXPECT_FALSE(IsBarShown());
    // Pausing at the start keeps the frame number still while a text is typed.
    Seek(MediaKnownSeekPosition::Start, false);
    // 99 lies past the end and is brought down to the last frame, 12; the step after it wraps
    // round to 1.
    EnterInReadout("Frame", "99");
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(Image, "12/12"); }));
    EXPECT_TRUE(ShowsColor(Qt::blue));
    Click(Image, "Next frame");
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(Image, "1/12"); }));

    Click(Image, "More playback options");
    Screenshot(Window, "animation-bar");
    Click(Window, "Show the frame number while playing");
    EXPECT_FALSE(Workspace.Settings().MultiFrameImageSettings.ShowFrameIndexWhenPlaying);
    // The animation was paused, so this plays it, and the number gives way to a placeholder.
    Workspace.Playback().TogglePlayMedia();
    EXPECT_TRUE(ShowsText(Image, "☐/12"));
}

TEST_F(AnimationPlayback, OnlyThePausesOfTheProgramAreTakenBack) {
    OpenFolder();
    Q_EMIT Workspace.WindowVisibilityChanged(false);
    Image.EnterBackgroundState({.PauseMedia = true});
    // The window is visible again, but the background state still asks for a pause; playback
    // resumes once that state is left too.
    Q_EMIT Workspace.WindowVisibilityChanged(true);
    EXPECT_FALSE(Animation().IsPlaying());
    Image.LeaveBackgroundState();
    EXPECT_TRUE(Animation().IsPlaying());

    Image.EnterBackgroundState({.PauseMedia = true});
    // A pause asked for during the background state has to outlast it.
    Workspace.Playback().TogglePlayMedia(false);
    Image.LeaveBackgroundState();
    EXPECT_FALSE(Animation().IsPlaying());
}

TEST_F(AnimationPlayback, WaitsForTheTransitionIfAskedTo) {
    ChangeSettings(
        [](SessionSettings& settings) { settings.MultiFrameImageSettings.WaitForTransitionBeforeAutoPlay = true; });
    // Set before the folder opens, so that the automatic start already meets a running transition.
    Playback.SetIsInTransition(true);
    OpenFolder();
    EXPECT_FALSE(Animation().IsPlaying());
    Playback.SetIsInTransition(false);
    EXPECT_TRUE(Animation().IsPlaying());
}

TEST_F(AnimationPlayback, TheBarFollowsThePointerTapsAndItsOption) {
    const auto setOption = [&](ShowMediaControlsOption option) {
        ChangeSettings([&](SessionSettings& settings) { settings.MultiFrameImageSettings.ShowControls = option; });
    };
    OpenFolder();
    MoveTo(Image, {20, 100});
    EXPECT_FALSE(IsBarShown());
    MoveTo(Image, {20, Image.height() - 10});
    EXPECT_TRUE(IsBarShown());
    EXPECT_TRUE(WaitUntil([&] { return !IsBarShown(); }));

    Workspace.UI().ToggleMediaControls(false, true);
    // Another x than before, so that the pointer really moves.
    MoveTo(Image, {25, Image.height() - 10});
    EXPECT_FALSE(IsBarShown()) << "The user has hidden it.";
    {
        // The block lasts for this scope; the same tap after it brings the bar back, even though
        // it had been hidden by request.
        const auto block = Workspace.UI().Block(UIFeature::ShowMediaControls);
        Playback.HandleTap(Image.rect().bottomLeft());
        EXPECT_FALSE(IsBarShown());
    }
    Playback.HandleTap(Image.rect().bottomLeft());
    EXPECT_TRUE(IsBarShown());

    setOption(ShowMediaControlsOption::Never);
    // Never outranks even a direct request to show the bar, which then takes up no height either.
    Workspace.UI().ToggleMediaControls(true);
    EXPECT_FALSE(IsBarShown());
    EXPECT_EQ(Playback.CurrentMediaControlsHeight(), 0);
    setOption(ShowMediaControlsOption::Always);
    Playback.HandleTap({});
    EXPECT_TRUE(IsBarShown());
    EXPECT_GT(Playback.CurrentMediaControlsHeight(), 0);
}

} // namespace
} // namespace Vistaloom::Testing
