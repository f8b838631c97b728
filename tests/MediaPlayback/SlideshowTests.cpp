/*
 * Checks when a slideshow may leave a video or an animation. The rules are first tested as plain
 * functions, from settings and progress to an action, with no window involved. The later tests run
 * real slideshows over a folder, where the same waiting has to come out of actual playback, and
 * where broken files must not hold things up.
 */
#include "MediaPlayback/SlideshowMediaRules.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "PlaybackFixture.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

namespace Vistaloom::Testing {
namespace {

using enum SlideshowAction;

TEST(SlideshowMediaRules, EachOptionForEachStageOfAVideo) {
    using enum VideoSlideshowMoveNextOption;
    // The order matters: each row of the table below lists its actions for these seven stages in
    // turn.
    const VideoProgress stages[] = {{.IsOpening = true},
                                    {},
                                    {.HasBeenStarted = true, .IsPlaying = true},
                                    {.HasBeenStarted = true},
                                    {.HasBeenStarted = true, .HasEnded = true},
                                    {.HasBeenStarted = true, .HasEnded = true, .HasElapsed = true},
                                    {.HasFailed = true}};
    // For example, a video that has ended before the time is up gives Advance under IfEnded, but
    // Repeat under IfEndedAndElapsed. A failed video gives Release in every row.
    const std::pair<VideoSlideshowMoveNextOption, std::vector<SlideshowAction>> table[] = {
        {IfEnded, {None, Release, Hold, Hold, Advance, Advance, Release}},
        {IfPaused, {None, Release, Hold, Advance, Advance, Advance, Release}},
        {IfEndedAndElapsed, {None, Release, Hold, Hold, Repeat, Advance, Release}},
        {IfPausedAndElapsed, {None, Release, Hold, Release, Repeat, Advance, Release}},
        {IfEndedOrElapsed, {Release, Release, Release, Release, Advance, Advance, Release}},
        {IfPausedOrElapsed, {Release, Release, Release, Advance, Advance, Advance, Release}},
        {IfElapsed, {Release, Release, Release, Release, Repeat, Advance, Release}}};
    for (const auto& [option, expected] : table) {
        std::vector<SlideshowAction> actions;
        for (const VideoProgress& stage : stages)
            actions.push_back(DecideSlideshow({.SlideshowMoveNextOption = option, .RepeatUntilElapsed = true}, stage));
        EXPECT_EQ(actions, expected) << static_cast<int>(option);
    }
}

TEST(SlideshowMediaRules, LoopsOfAnAnimation) {
    // With a minimum of 3 and a maximum of 5, a count of 2 holds, 3 releases and 5 advances. A
    // third value of 2 instead of 0 lifts the hold at a count of 2.
    const MultiFrameImageSettings settings{.SlideshowMinLoopCount = 3, .SlideshowMaxLoopCount = 5};
    EXPECT_EQ(DecideSlideshow(settings, {false, 0, 0}), Release);
    EXPECT_EQ(DecideSlideshow(settings, {true, 2, 0}), Hold);
    EXPECT_EQ(DecideSlideshow(settings, {true, 2, 2}), Release);
    EXPECT_EQ(DecideSlideshow(settings, {true, 3, 0}), Release);
    EXPECT_EQ(DecideSlideshow(settings, {true, 5, 0}), Advance);
}

using SlideshowPlayback = PlaybackFixture;

TEST_F(SlideshowPlayback, WaitsForVideosAndAnimationsButNotForFailures) {
    MakeVideo(Folder / "a.mp4", {.Seconds = 1});
    Folder.Write("b.mp4", "Only words.");
    Folder.Write("c.gif", MakeGif({16, 12}, {{Qt::red, 200}, {Qt::blue, 200}}));
    Folder.Write("d.jpg", MakeJpeg());
    ChangeSettings([](SessionSettings& settings) {
        // Far shorter than the one-second clip, so the slideshow would move on too early if it
        // went by the interval alone. Looping is on to show that a repeating video does not trap
        // it.
        settings.SlideshowInterval = 0.02;
        settings.VideoSettings.LoopVideo = true;
    });
    OpenFolder();
    bool hasVideoEnded = false;
    bool hasLooped = false;
    QObject scope;
    // The end has to be noted as it happens, since the video is no longer current once d.jpg is
    // shown; the same goes for the loop count below.
    QObject::connect(&Video().Player(), &MediaPlayer::PositionChanged, &scope,
                     [&] { hasVideoEnded |= Video().HasMediaEnded(); });
    QObject::connect(&Workspace.Playback(), &WorkspacePlaybackManager::CurrentImageCurrentLoopCountChanged, &scope,
                     [&](std::uint32_t count) { hasLooped |= count == 1; });
    Workspace.Navigation().PlaySlideshow();
    ASSERT_TRUE(WaitUntilShown("d.jpg"));
    EXPECT_TRUE(hasVideoEnded);
    EXPECT_TRUE(hasLooped);
}

TEST_F(SlideshowPlayback, ALoneVideoThatFailsStopsIt) {
    Folder.Write("a.mp4", "Only words.");
    // A long interval, so that the stop comes from the failure and not from time running out. With
    // no other file to move to, the slideshow ends.
    ChangeSettings([](SessionSettings& settings) { settings.SlideshowInterval = 1000; });
    OpenFolder();
    Workspace.Navigation().PlaySlideshow();
    EXPECT_TRUE(WaitUntil([&] { return Video().HasMediaFailed() && !Workspace.IsPlayingSlideshow(); }));
}

} // namespace
} // namespace Vistaloom::Testing
