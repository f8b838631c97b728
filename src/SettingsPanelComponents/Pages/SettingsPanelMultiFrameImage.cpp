/*
 * Builds the page for images with several frames or pages, one group for each subject. Its rows
 * are tied to members of MultiFrameImageSettings, so the form reads and writes them without
 * further code here. The upper loop count is the exception: its binding is wrapped first, so that
 * zero and an empty box mean the same.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelMultiFrameImage.h"

#include "SettingsPanelComponents/Rows/PlaybackOptions.h"

namespace Vistaloom {
namespace {

using S = MultiFrameImageSettings;

/// Zero is no limit.
NumberBinding MaxLoopCount() {
    // Starts from the plain binding and replaces both directions. Each lambda captures a copy of
    // the old function before the assignment, so it calls that one and not itself.
    NumberBinding count(&S::SlideshowMaxLoopCount);
    // A stored 0 comes out empty, which lets the box show its placeholder; a stored 3 stays 3.
    count.Get = [get = count.Get](const AppSettings& settings) {
        return get(settings) == 0 ? std::nullopt : get(settings);
    };
    // A typed 0 is passed on as empty. An empty value does not equal 0, so it goes through
    // unchanged, as does a 3.
    count.Set = [set = count.Set](AppSettings& settings, std::optional<double> value) {
        set(settings, value == 0 ? std::nullopt : value);
    };
    return count;
}

} // namespace

SettingsPanelMultiFrameImage::SettingsPanelMultiFrameImage(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    Group(SettingsGroup::MultiFrameRememberFrame, "Resume")
        .Check(&S::RememberFrame, "Go back to the frame or page where you left an image");
    Group(SettingsGroup::MultiFrameShowControls, "Show the playback controls")
        .Choice(&S::ShowControls, ShowMediaControlsOptions());
    Group(SettingsGroup::MultiFrameNextPreviousActionsApplyToFrame, "Next and previous step through pages",
          {.HelpTip = "SettingsNextPreviousFrames"})
        .Choice(&S::NextPreviousActionsApplyToFrame,
                NeverDuringSlideshowOrAlways<NextPreviousActionsApplyToFrameOption>());
    Group(SettingsGroup::MultiFrameShowProgressBar, "Progress bar")
        .Check(&S::ShowProgressBar, "Show a progress bar among the controls");
    Group(SettingsGroup::MultiFrameShowFrameIndexWhenPlaying, "Frame number")
        .Check(&S::ShowFrameIndexWhenPlaying, "Show the frame number while playing");

    using enum MultiFrameImageLoopOption;
    Group(SettingsGroup::MultiFrameLoop, "Loop")
        .Choice(&S::Loop, {{UseImageSettings, "Use image settings"}, {Forever, "Forever"}, {None, "None"}});
    Group(SettingsGroup::MultiFrameAutoPlay, "Play automatically")
        .Choice(&S::AutoPlay, NeverDuringSlideshowOrAlways<MultiFrameImageAutoPlayOption>());

    Group(SettingsGroup::MultiFramePauseSlideshowPausesImage, "Pausing the slideshow")
        .Check(&S::PauseSlideshowPausesImage, "Also pauses the animation");
    // The boxes name different handling of bad input: Zero for the lower count, Clear for the
    // upper one, where empty stands for no limit.
    Group(SettingsGroup::MultiFrameSlideshowMinMaxLoopCount, "Loops in a slideshow", {.HelpTip = "SettingsLoopCounts"})
        .Number(&S::SlideshowMinLoopCount,
                {.Label = "Play at least", .Unit = "times", .OnInvalid = InvalidNumber::Zero})
        .Number(
            MaxLoopCount(),
            {.Label = "Play at most", .Unit = "times", .Placeholder = "No limit", .OnInvalid = InvalidNumber::Clear});
    Group(SettingsGroup::MultiFrameWaitForTransitionBeforeAutoPlay, "Transition to an animation")
        .Check(&S::WaitForTransitionBeforeAutoPlay, "Start playing only when the transition is over");
    Group(SettingsGroup::MultiFramePauseOnTransitionOut, "Transition away from an animation")
        .Check(&S::PauseOnTransitionOut, "Pause during the transition");
    Group(SettingsGroup::MultiFrameClickImageToPlay, "Click to play")
        .Check(&S::ClickImageToPlay, "A click on the image plays or pauses it");
}

} // namespace Vistaloom
