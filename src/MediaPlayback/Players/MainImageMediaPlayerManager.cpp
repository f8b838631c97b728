/*
 * Carries out the base class's play, pause and seek on a MediaPlayer and passes the player's state
 * changes back to it. Opening a source and changing an option both go through ApplyOptions, so
 * rate, volume and muting are set in one place. The display request follows the player's state and
 * is renewed or dropped from there.
 */
#include "MediaPlayback/Players/MainImageMediaPlayerManager.h"

#include "MediaPlayback/Players/PlaybackOptionsStore.h"
#include "MediaSources/CustomVideoSource.h"
#include "Platform/Desktop/DisplayRequest.h"
#include "Platform/GeometryQt.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

MainImageMediaPlayerManager::MainImageMediaPlayerManager(CombinedWorkspace& workspace, PlaybackOptionsStore& options)
    : MainImagePlayer(workspace, options) {
    connect(&player, &MediaPlayer::PositionChanged, this, &MainImagePlayer::PositionChanged);
    connect(&player, &MediaPlayer::StateChanged, this, [this] {
        UpdateDisplayRequest();
        HandleStateChanged();
    });
    // Not left to the core, since the slideshow has to see the end.
    connect(&player, &MediaPlayer::MediaEnded, this, [this] {
        if (Options().Video().LoopMedia)
            player.Play();
    });
    connect(&options, &PlaybackOptionsStore::Changed, this, &MainImageMediaPlayerManager::ApplyOptions);

    // Unlike an animation, a video stays paused when the window comes back.
    connect(&workspace, &IUIManager::ApplicationSuspendingOrExiting, this, [this] { Pause(); });
    // Pause also clears the mark of a pause by the program, so the end of a hold does not start a
    // video in a hidden window.
    connect(&workspace, &IUIManager::WindowVisibilityChanged, this, [this](bool isVisible) {
        if (!isVisible)
            Pause();
    });
}

void MainImageMediaPlayerManager::SetSource(std::shared_ptr<CustomVideoSource> newSource) {
    // Setting the same source again neither reopens it nor loses its position.
    if (newSource == source)
        return;
    source = std::move(newSource);
    Open(workspace.Settings().VideoSettings.NewMediaPlayerPerVideo);
}

void MainImageMediaPlayerManager::ForceResetPlayer() {
    Open(true);
}

void MainImageMediaPlayerManager::Open(bool withFreshCore) {
    // Without a source the core is closed whatever the caller asked for. Otherwise an existing
    // core is kept for the next video unless a fresh one is wanted.
    if (withFreshCore || !source)
        player.Close();
    if (source)
        player.Open(source->Source()->Path(), ToQt(source->Dimensions().value_or(Size())));
    // Options come before the announcement, so listeners to SourceChanged find rate and volume
    // already set.
    ApplyOptions();
    HandleSourceChanged();
}

void MainImageMediaPlayerManager::SetMutedByProgram(bool value) {
    // The exchange returns the old value, so options are applied only on a real change.
    if (std::exchange(isMutedByProgram, value) != value)
        ApplyOptions();
}

bool MainImageMediaPlayerManager::HasStarted() const {
    constexpr TimeSpan stillAtStart = std::chrono::milliseconds(100);
    // A video opened at a restored position but never played does not count as started. One that
    // has played and is paused at 50 ms does not either, while at 100 ms it does.
    return IsPlaying() || (HasBeenStarted() && player.Status().Position >= stillAtStart);
}

void MainImageMediaPlayerManager::SeekSource(MediaKnownSeekPosition position) {
    using enum MediaKnownSeekPosition;
    switch (position) {
    case PreviousFrame:
    case NextFrame: return StepFrame(position == NextFrame);
    case Start:
    // A video keeps no loop count here, so both kinds of start are the same seek.
    case StartResetLoopCount: return player.Seek({});
    case End: return player.Seek(player.Status().Duration);
    case SkipBackward:
    case SkipForward: return player.Skip(Options().Video().SkipAmount, position == SkipForward);
    }
}

void MainImageMediaPlayerManager::StepFrame(bool forward) {
    Pause();
    player.StepFrame(forward);
}

void MainImageMediaPlayerManager::ApplyOptions() {
    const CustomMediaPlaybackOptions& chosen = Options().Video();
    player.SetPlaybackRate(chosen.PlaybackRate);
    // Any one of the three reasons mutes. The volume is passed on regardless, so the chosen level
    // is kept for when the sound returns.
    player.SetVolume(chosen.Volume, chosen.IsMuted || isMutedByProgram || Options().IsSoundDisabled());
    UpdateDisplayRequest();
}

void MainImageMediaPlayerManager::UpdateDisplayRequest() {
    if (!player.IsUnpaused() || !workspace.Settings().VideoSettings.KeepDisplayOn)
        displayRequest.Dispose();
    else if (!displayRequest)
        displayRequest = KeepDisplayOn("Playing a video");
}

} // namespace Vistaloom
