// What the players of videos and of animated images have in common: requests to play, pause and seek, and the pauses
// that the program makes and takes back by itself. Interface thread.
#pragma once

#include "Workspace/Media/WorkspacePlaybackManager.h"

namespace Vistaloom {

class CombinedWorkspace;
class PlaybackOptionsStore;

class MainImagePlayer : public QObject {
    Q_OBJECT

public:
    PlaybackOptionsStore& Options() const { return options; }

    virtual bool HasSource() const = 0;
    /// False for the pages of a still image, and for a video that has failed.
    virtual bool CanPlay() const = 0;
    virtual bool IsPlaying() const = 0;
    /// Playing, or about to.
    virtual bool IsUnpaused() const { return IsPlaying(); }
    /// It plays, or has left its start.
    virtual bool HasStarted() const = 0;
    /// This source has played at some time.
    bool HasBeenStarted() const { return hasBeenStarted; }
    bool IsPausedByProgram() const { return isPausedByProgram; }

    // The window's requests. They do nothing while the window blocks changes of frame.
    /// Also asks the transport bar to make way. While the player is held, it begins when that ends.
    void Play(bool fromStart = false);
    void Seek(MediaKnownSeekPosition position);

    /// As by the user, so the program does not take it back.
    void Pause();
    /// By the user, from the frame that is shown or on its way. Pauses, as by the user.
    virtual void StepFrame(bool forward) = 0;
    /// Pauses until the result is let go of, and plays on if it was playing or has been asked to meanwhile.
    CustomDeferral Hold() { return holds.GetDeferral(); }

Q_SIGNALS:
    void SourceChanged();
    /// It has started, paused, opened, ended or failed.
    void StateChanged();
    void PositionChanged();
    void HideControlsRequested();

protected:
    MainImagePlayer(CombinedWorkspace& workspace, PlaybackOptionsStore& options);

    virtual void PlaySource() = 0;
    virtual void PauseSource() = 0;
    virtual void SeekSource(MediaKnownSeekPosition position) = 0;

    void HandleSourceChanged();
    void HandleStateChanged();

    CombinedWorkspace& workspace;

private:
    void HandleHoldChanged();

    PlaybackOptionsStore& options;
    bool hasBeenStarted = false;
    bool isPausedByProgram = false;
    CustomDeferralSource holds{[this] { HandleHoldChanged(); }};
};

} // namespace Vistaloom
