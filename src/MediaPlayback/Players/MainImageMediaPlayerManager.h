// Plays the video of one MainImage with the window's options, and keeps the display on meanwhile. Interface thread.
#pragma once

#include "MediaPlayback/Players/MainImagePlayer.h"
#include "MediaPlayback/Video/MediaPlayer.h"

namespace Vistaloom {

class CustomVideoSource;

class MainImageMediaPlayerManager : public MainImagePlayer {
    Q_OBJECT

public:
    MainImageMediaPlayerManager(CombinedWorkspace& workspace, PlaybackOptionsStore& options);

    MediaPlayer& Player() { return player; }
    /// It opens paused. Null lets go of the player's core.
    void SetSource(std::shared_ptr<CustomVideoSource> newSource);
    /// Opens the source again with a fresh core.
    void ForceResetPlayer();
    /// Silence that is not the user's choice, for a video on its way out.
    void SetMutedByProgram(bool value);

    bool HasSource() const override { return source != nullptr; }
    bool CanPlay() const override { return source && !HasMediaFailed(); }
    bool IsPlaying() const override { return player.IsPlaying(); }
    bool IsUnpaused() const override { return player.IsUnpaused(); }
    bool HasStarted() const override;
    bool HasMediaEnded() const { return player.Status().IsAtEnd; }
    bool HasMediaFailed() const { return player.Status().Failure.has_value(); }
    void StepFrame(bool forward) override;

private:
    void PlaySource() override { player.Play(); }
    void PauseSource() override { player.Pause(); }
    void SeekSource(MediaKnownSeekPosition position) override;
    void Open(bool withFreshCore);
    void ApplyOptions();
    void UpdateDisplayRequest();

    MediaPlayer player;
    std::shared_ptr<CustomVideoSource> source;
    bool isMutedByProgram = false;
    CustomDeferral displayRequest;
};

} // namespace Vistaloom
