/*
 * Keeps one window's video and animation options as a working copy beside its settings. Options
 * start from the settings, a user's choice changes the copy first and is then written back by a
 * save, and a change of the settings flows in through TakeSettings. Animation choices are saved
 * straight away, while video choices go through a coalescing loop, so the video copy can be ahead
 * of the settings for a while. Both saves edit a clone of the whole settings and hand it to the
 * settings manager, with a flag for each group that tells whether this window departs from the
 * defaults.
 */
#include "MediaPlayback/Players/PlaybackOptionsStore.h"

#include "Platform/Delay.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {

namespace {

Task<> Rest() {
    co_await Delay(std::chrono::milliseconds(500));
}

} // namespace

// Brings stored numbers into range, so a stored volume of 1.5 becomes 1.0. The store compares its
// options with the result of this and not with the raw settings, so an out-of-range stored number
// does not by itself count as a difference from its clamped copy.
CustomMediaPlaybackOptions CustomMediaPlaybackOptions::From(const VideoSettings& settings) {
    return {
        .LoopMedia = settings.LoopVideo,
        .PlaybackRate =
            std::clamp(settings.PlaybackRate, VideoSettings::MinPlaybackRate, VideoSettings::MaxPlaybackRate),
        .Volume = std::clamp(settings.Volume, 0.0, 1.0),
        .IsMuted = settings.IsMuted,
        .SkipAmount = TimeSpan::FromSeconds(std::max(VideoSettings::MinSkipAmount, settings.SkipAmount)),
    };
}

// Starts from a copy of itself, so PlaybackRate and ComposeFrames pass through untouched.
CustomMultiFrameImageControlOptions
CustomMultiFrameImageControlOptions::With(const MultiFrameImageSettings& settings) const {
    CustomMultiFrameImageControlOptions options = *this;
    options.LoopCountOverride = LoopOptionToLoopCountOverride(settings.Loop);
    options.ShowProgressBar = settings.ShowProgressBar;
    options.ShowFrameIndexWhenPlaying = settings.ShowFrameIndexWhenPlaying;
    return options;
}

// videoSaving is the last member, so it is built after the options that its callback saves and
// destroyed before them.
PlaybackOptionsStore::PlaybackOptionsStore(CombinedWorkspace& workspace)
    : workspace(workspace),
      video(CustomMediaPlaybackOptions::From(workspace.Settings().VideoSettings)),
      animation(CustomMultiFrameImageControlOptions().With(workspace.Settings().MultiFrameImageSettings)),
      videoSaving(workspace.GetDispatcher(), std::nullopt, [this] {
          SaveVideo(false);
          return Rest();
      }) {
    connect(&workspace.Session(), &PhotoSession::SettingsChanged, this,
            [this](const AppSettings&, const SessionSettings& previous) { TakeSettings(previous); });
    // A choice may still be waiting out the pause between two saves, and the program may not run
    // long enough for the loop to reach it, so it is written here directly.
    connect(&workspace, &IUIManager::ApplicationSuspendingOrExiting, this, [this] {
        if (videoSaving.IsProcessing())
            SaveVideo(false);
    });
}

bool PlaybackOptionsStore::IsSoundDisabled() const {
    return workspace.Settings().VideoSettings.DisableSound;
}

const SessionSettings& PlaybackOptionsStore::Defaults() const {
    return workspace.Session().SavedAppSettings().SavedSessionSettings;
}

bool PlaybackOptionsStore::IsVideoAtDefaults() const {
    return video == CustomMediaPlaybackOptions::From(Defaults().VideoSettings);
}

// Applying the defaults to the animation's own copy leaves the two options that are not stored
// equal on both sides, so only the stored ones can make a difference.
bool PlaybackOptionsStore::IsAnimationAtDefaults() const {
    return animation == animation.With(Defaults().MultiFrameImageSettings);
}

void PlaybackOptionsStore::TakeSettings(const SessionSettings& previous) {
    // A choice that is waiting to be saved survives a change of some other setting.
    const auto latest = CustomMediaPlaybackOptions::From(workspace.Settings().VideoSettings);
    // Compares the settings before and after, not the settings with `video`, which may hold the
    // waiting choice.
    if (latest != CustomMediaPlaybackOptions::From(previous.VideoSettings))
        video = latest;
    // Needs no such check, as Set saves an animation choice before it returns.
    animation = animation.With(workspace.Settings().MultiFrameImageSettings);
    Q_EMIT Changed();
}

void PlaybackOptionsStore::SaveVideo(bool asDefaults) {
    const VideoSettings& current = workspace.Settings().VideoSettings;
    const VideoSettings& defaults = Defaults().VideoSettings;
    // With AlwaysSetVolumeAsDefault, a volume that matches this window's settings still has to be
    // saved while the defaults hold another.
    const bool isVolumeDue = current.AlwaysSetVolumeAsDefault && video.Volume != defaults.Volume;
    if (video == CustomMediaPlaybackOptions::From(current) && (!asDefaults || IsVideoAtDefaults()) && !isVolumeDue)
        return;

    // The edits go to a local clone, so `defaults` keeps its old values for the comparisons below.
    AppSettings settings = workspace.SettingsManager().CloneSettings();
    SessionSettings& session = settings.SavedSessionSettings;
    VideoSettings& edited = session.VideoSettings;
    edited.LoopVideo = video.LoopMedia;
    edited.SkipAmount = std::max(VideoSettings::MinSkipAmount, video.SkipAmount.TotalSeconds());
    edited.PlaybackRate = video.PlaybackRate;
    // The flag marks a value as this window's own. Saving as defaults clears it, since the value
    // is then the default itself; so does choosing the default value again.
    session.SetHasChanged(SettingsGroup::VideoLoopVideo, !asDefaults && edited.LoopVideo != defaults.LoopVideo);
    session.SetHasChanged(SettingsGroup::VideoSkipAmount, !asDefaults && edited.SkipAmount != defaults.SkipAmount);
    session.SetHasChanged(SettingsGroup::VideoPlaybackRate,
                          !asDefaults && edited.PlaybackRate != defaults.PlaybackRate);
    // While sound is disabled, the stored volume and mute state stay as they were.
    if (!edited.DisableSound) {
        edited.Volume = video.Volume;
        edited.IsMuted = video.IsMuted;
        const bool differs = edited.Volume != defaults.Volume || edited.IsMuted != defaults.IsMuted;
        session.SetHasChanged(SettingsGroup::VideoVolume, !asDefaults && !edited.AlwaysSetVolumeAsDefault && differs);
    }
    workspace.SettingsManager().SaveSettings(std::move(settings));
}

void PlaybackOptionsStore::SaveAnimation(bool asDefaults) {
    if (animation == animation.With(workspace.Settings().MultiFrameImageSettings) &&
        (!asDefaults || IsAnimationAtDefaults()))
        return;

    AppSettings settings = workspace.SettingsManager().CloneSettings();
    SessionSettings& session = settings.SavedSessionSettings;
    // Writes one option and its flag together, so that neither can be changed without the other.
    const auto store = [&](auto member, auto value, SettingsGroup group) {
        session.MultiFrameImageSettings.*member = value;
        session.SetHasChanged(group, !asDefaults && value != Defaults().MultiFrameImageSettings.*member);
    };
    // Some loop counts may have no matching option; the cloned setting and its flag then stay as
    // they are.
    if (const auto loop = LoopCountOverrideToLoopOption(animation.LoopCountOverride))
        store(&MultiFrameImageSettings::Loop, *loop, SettingsGroup::MultiFrameLoop);
    store(&MultiFrameImageSettings::ShowProgressBar, animation.ShowProgressBar,
          SettingsGroup::MultiFrameShowProgressBar);
    store(&MultiFrameImageSettings::ShowFrameIndexWhenPlaying, animation.ShowFrameIndexWhenPlaying,
          SettingsGroup::MultiFrameShowFrameIndexWhenPlaying);
    workspace.SettingsManager().SaveSettings(std::move(settings));
}

} // namespace Vistaloom
