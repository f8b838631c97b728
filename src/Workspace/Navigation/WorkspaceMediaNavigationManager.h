#pragma once

#include "Platform/CustomDeferral.h"
#include "Platform/TimeSpan.h"
#include "Session/SessionRequests.h"
#include "Workspace/Navigation/SlideshowClock.h"

#include <QObject>

namespace Vistaloom {

class IUIManagerExtra;
class PhotoSession;
class SharedDispatcherTimer;
class WorkspaceCurrentMediaManager;
class WorkspacePlaybackManager;
enum class FileChangeDirection;

/// Moves through the files of a window, and through the pages of one if the settings say so, by hand or as a
/// slideshow. A move that is not possible does nothing. Interface thread.
class WorkspaceMediaNavigationManager : public QObject {
    Q_OBJECT

public:
    WorkspaceMediaNavigationManager(IUIManagerExtra& ui, PhotoSession& session, WorkspaceCurrentMediaManager& media,
                                    WorkspacePlaybackManager& playback, SharedDispatcherTimer& mainTimer);

    bool CanShowNextPicture() const;
    bool CanShowPreviousPicture() const;
    bool CanShowFirstPicture() const;
    bool CanShowLastPicture() const;
    void ShowNextPicture();
    void ShowPreviousPicture();
    /// Also takes the slideshow's time and the medium back to their start.
    void ShowFirstPicture();
    void ShowLastPicture();
    /// The index is clamped to the filtered list.
    void ShowPictureAtIndex(int index);

    /// Holds back every move, and the start of a slideshow.
    CustomDeferral BlockChangePicture() { return changePictureBlocks.GetDeferral(); }
    bool IsChangePictureBlocked() const { return changePictureBlocks.IsDeferred(); }

    // The slideshow.

    bool IsPlayingSlideshow() const { return clock.IsRunning(); }
    bool CanPlaySlideshow() const;
    void PlaySlideshow();
    /// Without `clearProgress`, playing on gives the picture only the rest of its time.
    void PauseSlideshow(bool clearProgress = false);
    /// One advance, as the timer makes it.
    void ShowNextSlideshowPicture();
    /// Starts the slideshow and hides the menu as soon as that is possible. Lapses when loading ends without a chance.
    void SetPlayOnMediaLoaded(bool value) { playOnMediaLoaded = value; }
    void PlayOnMediaLoadIfNeeded();
    /// Holds back the timed advance only.
    CustomDeferral BlockSlideshowPlay() { return slideshowBlocks.GetDeferral(); }

    /// Nothing unless the slideshow plays.
    std::optional<TimeSpan> SlideshowImageElapsedTime() const;
    /// Whether it was paused partway through the picture.
    bool CanResetSlideshowCurrentImage() const { return clock.IsPaused(); }
    /// True only during a timed advance.
    bool IsTimerPhotoChanging() const { return isTimerPhotoChanging; }
    /// The page sets this while a video or an animation has to finish first.
    bool SlideshowBlockedUntilMediaFinished = false;

Q_SIGNALS:
    void IsChangePictureBlockedChanged();
    void PlayingChanged();
    void IsTemporarilyPausedChanged();
    /// It has run out of pictures, and stopped.
    void SlideshowEnded();

private:
    bool CanStep(FileChangeDirection direction) const;
    void Step(FileChangeDirection direction);
    bool CanStepFrame(FileChangeDirection direction) const;
    bool ShouldTransitionToBlank(FileChangeDirection direction, bool isTimed) const;
    bool IsBlankedBy(FileChangeDirection direction) const;
    bool CanMove(bool needsAllFiles) const;
    bool IsInGrid() const;
    bool IsOnlyFileReplayable() const;
    CustomFilePtr FileBeside(FileChangeDirection direction) const;
    void RestartPictureTime();
    void HandleTick();
    void HandlePlayingChanged();
    void HandleSettingsChanged();
    void UpdateDisplayRequest();

    IUIManagerExtra& ui;
    PhotoSession& session;
    WorkspaceCurrentMediaManager& media;
    WorkspacePlaybackManager& playback;
    SharedDispatcherTimer& mainTimer;
    SlideshowClock clock;
    bool isTimerPhotoChanging = false;
    bool playOnMediaLoaded = false;
    CustomDeferral timerUse;
    CustomDeferral displayRequest;
    CustomDeferralSource slideshowBlocks;
    CustomDeferralSource changePictureBlocks;
};

} // namespace Vistaloom
