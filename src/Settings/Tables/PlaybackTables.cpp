/*
 * Ties the JSON keys of the video, multi-frame image and two transition records to their members,
 * with limits where a value has a range. Each function builds its table on first call and returns
 * the same static object from then on, and SessionSettingsTable nests all four. Groups come from
 * two directions: video and multi-frame rows name their own, while the transition rows name none
 * and take the group of the parent row that holds them. The in-between transition table also has a
 * hook that checks the pan speed before repair.
 */
#include "Settings/Model/InBetweenTransitionSettings.h"
#include "Settings/Model/MultiFrameImageSettings.h"
#include "Settings/Model/TransitionSettings.h"
#include "Settings/Model/VideoSettings.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom::Tables {

namespace {

/// The default speed only makes sense in the default units.
void RepairPanSpeedUnits(InBetweenTransitionSettings& settings) {
    // An unset speed counts as 0 and so keeps its units, as does a stored 0. A speed of -5 resets
    // the units here and leaves the speed itself to the row's AtLeast(0, OutOfRange::UseDefault).
    // The hook must see the value before that limit does, because afterwards it would no longer be
    // negative and the stored units would stay with the default speed.
    if (settings.MaxPanSpeed.value_or(0) < 0)
        settings.MaxPanSpeedUnits = DefaultsOf<InBetweenTransitionSettings>().MaxPanSpeedUnits;
}

} // namespace

// Volume runs from 0 to 1, unlike the 0 to 100 of the overlays' Opacity. It shares a group with
// IsMuted, so the two count as one choice, and SlideshowMoveNextOption likewise shares its group
// with the two rows after it.
const SettingsTable& VideoTable() {
    using S = VideoSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"KeepDisplayOn", &S::KeepDisplayOn, Group::VideoKeepDisplayOn},
        {"AutoPlay", &S::AutoPlay, Group::VideoAutoPlay},
        {"PauseSlideshowPausesVideo", &S::PauseSlideshowPausesVideo, Group::VideoPauseSlideshowPausesVideo},
        {"SlideshowMoveNextOption", &S::SlideshowMoveNextOption, Group::VideoSlideshowMoveNext},
        {"UseElapsedIfNotStarted", &S::UseElapsedIfNotStarted, Group::VideoSlideshowMoveNext},
        {"RepeatUntilElapsed", &S::RepeatUntilElapsed, Group::VideoSlideshowMoveNext},
        {"WaitForTransitionBeforeAutoPlay", &S::WaitForTransitionBeforeAutoPlay, Group::VideoWaitForTransitionBeforeAutoPlay},
        {"TransitionOutBehavior", &S::TransitionOutBehavior, Group::VideoTransitionOutBehavior},
        {"DisableSound", &S::DisableSound, Group::VideoDisableSound},
        {"RememberPlaybackPosition", &S::RememberPlaybackPosition, Group::VideoRememberPlaybackPosition},
        {"LoopVideo", &S::LoopVideo, Group::VideoLoopVideo},
        {"SkipAmount", &S::SkipAmount, Group::VideoSkipAmount, AtLeast(S::MinSkipAmount)},
        {"ClickVideoToPlay", &S::ClickVideoToPlay, Group::VideoClickVideoToPlay},
        {"ShowControls", &S::ShowControls, Group::VideoShowControls, Unchecked},
        {"Volume", &S::Volume, Group::VideoVolume, Between(0, 1)},
        {"IsMuted", &S::IsMuted, Group::VideoVolume},
        {"AlwaysSetVolumeAsDefault", &S::AlwaysSetVolumeAsDefault, Group::AlwaysSetVolumeAsDefault},
        {"PlaybackRate", &S::PlaybackRate, Group::VideoPlaybackRate, Between(S::MinPlaybackRate, S::MaxPlaybackRate)},
        {"NewMediaPlayerPerVideo", &S::NewMediaPlayerPerVideo, Group::VideoNewMediaPlayerPerVideo},
        {"VideoRenderingMethod", &S::VideoRenderingMethod, Group::VideoRenderingMethod},
    }.Build();
    // clang-format on
    return table;
}

// The minimum and maximum loop counts share one group. Its changed mark is stored in this record's
// JSON object too, but under a key that has no row here: SessionSettingsTable reads and writes it
// through StoredMarks.
const SettingsTable& MultiFrameImageTable() {
    using S = MultiFrameImageSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"RememberFrame", &S::RememberFrame, Group::MultiFrameRememberFrame},
        {"ShowControls", &S::ShowControls, Group::MultiFrameShowControls},
        {"NextPreviousActionsApplyToFrame", &S::NextPreviousActionsApplyToFrame, Group::MultiFrameNextPreviousActionsApplyToFrame},
        {"ShowProgressBar", &S::ShowProgressBar, Group::MultiFrameShowProgressBar},
        {"ShowFrameIndexWhenPlaying", &S::ShowFrameIndexWhenPlaying, Group::MultiFrameShowFrameIndexWhenPlaying},
        {"Loop", &S::Loop, Group::MultiFrameLoop},
        {"AutoPlay", &S::AutoPlay, Group::MultiFrameAutoPlay},
        {"PauseSlideshowPausesImage", &S::PauseSlideshowPausesImage, Group::MultiFramePauseSlideshowPausesImage},
        {"SlideshowMinLoopCount", &S::SlideshowMinLoopCount, Group::MultiFrameSlideshowMinMaxLoopCount},
        {"SlideshowMaxLoopCount", &S::SlideshowMaxLoopCount, Group::MultiFrameSlideshowMinMaxLoopCount},
        {"WaitForTransitionBeforeAutoPlay", &S::WaitForTransitionBeforeAutoPlay, Group::MultiFrameWaitForTransitionBeforeAutoPlay},
        {"PauseOnTransitionOut", &S::PauseOnTransitionOut, Group::MultiFramePauseOnTransitionOut},
        {"ClickImageToPlay", &S::ClickImageToPlay, Group::MultiFrameClickImageToPlay},
    }.Build();
    // clang-format on
    return table;
}

// Effect, duration and easing count as a single group, Group::TransitionSettings, which they
// inherit from the session row. A group named on a row here would take precedence over the
// inherited one for that setting.
const SettingsTable& TransitionTable() {
    using S = TransitionSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"Effect", &S::Effect},
        {"Reverse", &S::Reverse},
        {"Duration", &S::Duration, AtLeast(S::MinDuration)},
        {"EasingFunction", &S::EasingFunction},
        {"EasingMode", &S::EasingMode},
    }.Build();
    // clang-format on
    return table;
}

// The three extra zoom factors share one range. MaxZoomFactorSpeed and MaxPanSpeed ask for
// OutOfRange::UseDefault, so each is handled differently from a row that names only its bound.
const SettingsTable& InBetweenTransitionTable() {
    using S = InBetweenTransitionSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"Effect", &S::Effect},
        {"StartZoomBaseOption", &S::StartZoomBaseOption},
        {"StartExtraZoomFactor", &S::StartExtraZoomFactor, Between(S::MinExtraZoomFactor, S::MaxExtraZoomFactor)},
        {"EndZoomBaseOption", &S::EndZoomBaseOption},
        {"EndExtraZoomFactor", &S::EndExtraZoomFactor, Between(S::MinExtraZoomFactor, S::MaxExtraZoomFactor)},
        {"MaxZoomFactorSpeed", &S::MaxZoomFactorSpeed, AtLeast(1, OutOfRange::UseDefault)},
        {"PanZoomBaseOption", &S::PanZoomBaseOption},
        {"PanExtraZoomFactor", &S::PanExtraZoomFactor, Between(S::MinExtraZoomFactor, S::MaxExtraZoomFactor)},
        {"PanDirection", &S::PanDirection},
        {"MaxPanSpeed", &S::MaxPanSpeed, AtLeast(0, OutOfRange::UseDefault)},
        {"MaxPanSpeedUnits", &S::MaxPanSpeedUnits},
        {"UseMaxPanSpeedToLimitZoom", &S::UseMaxPanSpeedToLimitZoom},
        {"StartWithMainTransition", &S::StartWithMainTransition},
        {"ApplyToAminatedImages", &S::ApplyToAminatedImages},
        {"ApplyToVideos", &S::ApplyToVideos},
    }.BeforeRepair(RepairPanSpeedUnits).Build();
    // clang-format on
    return table;
}

} // namespace Vistaloom::Tables
