/*
 * Builds the page for videos. The first group holds the switch for video support, and every later
 * group is shown only while that is on, so switching it off leaves just the switch. The groups for
 * the slideshow and for sound come from two helpers, called in the middle of the constructor
 * because the order of the calls is the order on the page. Nearly all rows are tied straight to a
 * member; only the volume is converted on the way.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelVideo.h"

#include "SettingsPanelComponents/Rows/PlaybackOptions.h"

namespace Vistaloom {
namespace {

using S = VideoSettings;

bool IsVideoEnabled(const SessionSettings& settings) {
    return settings.IsVideoEnabled;
}

/// Whether a video can end before the slideshow moves on.
bool WaitsForInterval(const S& settings) {
    using enum VideoSlideshowMoveNextOption;
    const auto option = settings.SlideshowMoveNextOption;
    // These are the options for which the interval must be over in any case. Take a video of 5
    // seconds and an interval of 8: IfEndedAndElapsed leaves 3 seconds to fill, whereas
    // IfEndedOrElapsed moves on after 5.
    return option == IfEndedAndElapsed || option == IfPausedAndElapsed || option == IfElapsed;
}

// The settings hold a fraction and the box shows percent: a stored 0.25 reads as 25, and an
// entered 40 is stored as 0.4.
NumberBinding VolumeInPercent() {
    return {[](const AppSettings& settings) { return settings.SavedSessionSettings.VideoSettings.Volume * 100; },
            [](AppSettings& settings, std::optional<double> percent) {
                // Needs a number: value() throws on an empty optional. A box using this binding
                // should therefore not treat an empty entry as a value, as the "No limit" boxes on
                // other pages do.
                settings.SavedSessionSettings.VideoSettings.Volume = percent.value() / 100;
            }};
}

} // namespace

SettingsPanelVideo::SettingsPanelVideo(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    // Has no condition, since hiding this group would leave no way to switch videos on again.
    Group(SettingsGroup::IsVideoEnabled, "Video support")
        .Check(&SessionSettings::IsVideoEnabled, "List and play video files");

    // The list of choices is shared with the page for animated images, so a change to it shows up
    // on both.
    Group(SettingsGroup::VideoShowControls, "Show the playback controls")
        .ShownWhen(IsVideoEnabled)
        .Choice(&S::ShowControls, ShowMediaControlsOptions());
    Group(SettingsGroup::VideoKeepDisplayOn, "Display")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::KeepDisplayOn, "Keep the display on while a video plays");
    Group(SettingsGroup::VideoLoopVideo, "Loop")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::LoopVideo, "Start again when a video ends");
    Group(SettingsGroup::VideoAutoPlay, "Play automatically")
        .ShownWhen(IsVideoEnabled)
        .Choice(&S::AutoPlay, NeverDuringSlideshowOrAlways<VideoAutoPlayOption>());

    // The helper for the slideshow has to run here to keep its groups between "Play automatically"
    // and "Resume".
    AddSlideshowGroups();

    Group(SettingsGroup::VideoRememberPlaybackPosition, "Resume")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::RememberPlaybackPosition, "Go on from where you left a video");
    Group(SettingsGroup::VideoClickVideoToPlay, "Click to play")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::ClickVideoToPlay, "A click on the video plays or pauses it");

    AddSoundGroups();

    Group(SettingsGroup::VideoPlaybackRate, "Playback speed")
        .ShownWhen(IsVideoEnabled)
        .Number(&S::PlaybackRate, {.Unit = "times normal speed"});
    Group(SettingsGroup::VideoSkipAmount, "Skip forward and back by")
        .ShownWhen(IsVideoEnabled)
        .Number(&S::SkipAmount, {.Unit = "seconds"});

    using enum CustomVideoRenderingMethod;
    Group(SettingsGroup::VideoRenderingMethod, "Video rendering", {.HelpTip = "SettingsVideoRendering"})
        .ShownWhen(IsVideoEnabled)
        .Choice(&S::VideoRenderingMethod,
                {{MediaElement, "Built-in video element"}, {SwapChain, "Custom video renderer"}});
    Group(SettingsGroup::VideoNewMediaPlayerPerVideo, "Media player")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::NewMediaPlayerPerVideo, "Use a new player for each video")
        .Note("A little slower, but worth trying if one video disturbs the next.");
}

void SettingsPanelVideo::AddSlideshowGroups() {
    Group(SettingsGroup::VideoPauseSlideshowPausesVideo, "Pausing the slideshow")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::PauseSlideshowPausesVideo, "Also pauses the video");

    using enum VideoSlideshowMoveNextOption;
    // EnabledWhen applies to the last checkbox only. Repeating a short video makes sense just
    // where the interval has to run out, so for the other options the box stays visible but
    // disabled. The box for videos that never start is available with every option.
    Group(SettingsGroup::VideoSlideshowMoveNext, "The slideshow moves on", {.HelpTip = "SettingsVideoMoveNext"})
        .ShownWhen(IsVideoEnabled)
        .Choice(&S::SlideshowMoveNextOption, {{IfEnded, "If video ended"},
                                              {IfPaused, "If video paused"},
                                              {IfEndedAndElapsed, "If video ended and interval elapsed"},
                                              {IfPausedAndElapsed, "If video paused and interval elapsed"},
                                              {IfEndedOrElapsed, "If video ended or interval elapsed"},
                                              {IfPausedOrElapsed, "If video paused or interval elapsed"},
                                              {IfElapsed, "If interval elapsed"}})
        .Check(&S::UseElapsedIfNotStarted, "If a video is never started, move on after the interval")
        .Check(&S::RepeatUntilElapsed, "Repeat a short video until the interval is over")
        .EnabledWhen(WaitsForInterval);

    Group(SettingsGroup::VideoWaitForTransitionBeforeAutoPlay, "Transition to a video")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::WaitForTransitionBeforeAutoPlay, "Start playing only when the transition is over");

    using enum VideoTransitionOutBehavior;
    Group(SettingsGroup::VideoTransitionOutBehavior, "Transition away from a video")
        .ShownWhen(IsVideoEnabled)
        .Choice(&S::TransitionOutBehavior, {{KeepPlaying, "Keep playing"}, {Mute, "Mute"}, {Pause, "Pause"}});
}

void SettingsPanelVideo::AddSoundGroups() {
    Group(SettingsGroup::VideoDisableSound, "Sound")
        .ShownWhen(IsVideoEnabled)
        .Check(&S::DisableSound, "Play all videos without sound");
    // One group stands for two settings groups, since its rows cover both the volume and whether
    // changes to it are kept. The first value is converted explicitly so that the | combines them
    // into a SettingsGroups. The range from 0 to 100 corresponds to stored volumes from 0 to 1.
    Group(SettingsGroups(SettingsGroup::VideoVolume) | SettingsGroup::AlwaysSetVolumeAsDefault, "Volume")
        .ShownWhen(IsVideoEnabled)
        .Number(VolumeInPercent(), {.Unit = "%", .Min = 0, .Max = 100})
        .Check(&S::IsMuted, "Muted")
        .Check(&S::AlwaysSetVolumeAsDefault, "Keep every change of volume as the default");
}

} // namespace Vistaloom
