/*
 * Keeps apart what the user wants and what a hold imposes. While a hold lasts, a wish to play is
 * stored in isPausedByProgram, and HandleHoldChanged fulfils it when the last hold ends.
 */
#include "MediaPlayback/Players/MainImagePlayer.h"

#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

MainImagePlayer::MainImagePlayer(CombinedWorkspace& workspace, PlaybackOptionsStore& options)
    : workspace(workspace), options(options) {}

void MainImagePlayer::Play(bool fromStart) {
    if (!CanPlay() || workspace.Playback().IsChangeFrameBlocked())
        return;
    if (fromStart)
        SeekSource(MediaKnownSeekPosition::StartResetLoopCount);
    Q_EMIT HideControlsRequested();
    if (holds.IsDeferred())
        isPausedByProgram = true;
    else
        PlaySource();
}

void MainImagePlayer::Seek(MediaKnownSeekPosition position) {
    if (HasSource() && !workspace.Playback().IsChangeFrameBlocked())
        SeekSource(position);
}

void MainImagePlayer::Pause() {
    // Cleared even if nothing plays, so a pause during a hold cancels the later resumption.
    isPausedByProgram = false;
    if (IsUnpaused())
        PauseSource();
}

void MainImagePlayer::HandleHoldChanged() {
    if (holds.IsDeferred() && IsUnpaused()) {
        // Set before pausing, so listeners to the state change can already tell this pause from
        // the user's.
        isPausedByProgram = true;
        PauseSource();
    } else if (!holds.IsDeferred() && std::exchange(isPausedByProgram, false)) {
        PlaySource();
    }
}

void MainImagePlayer::HandleSourceChanged() {
    // A resumption owed to the previous source must not start the new one.
    isPausedByProgram = false;
    hasBeenStarted = IsPlaying();
    Q_EMIT SourceChanged();
}

void MainImagePlayer::HandleStateChanged() {
    if (IsPlaying()) {
        hasBeenStarted = true;
        isPausedByProgram = false;
    }
    Q_EMIT StateChanged();
}

} // namespace Vistaloom
