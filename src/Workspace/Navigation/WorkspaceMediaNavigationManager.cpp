/*
 * Moves the current file by single steps, by jumps to an index and by the ticks of a slideshow. A
 * step first reveals a blanked file, then turns a page within the visible file, and only then goes
 * to the neighbouring file; the queries use the same checks as the actions. The slideshow is a
 * clock that the main timer's ticks compare with the interval, while signals of the media manager
 * restart it as pictures appear. A request to play that comes too early stays pending while the
 * session loads, and is retried when something relevant changes.
 */
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

#include "Platform/Desktop/DisplayRequest.h"
#include "Platform/SharedDispatcherTimer.h"
#include "Session/PhotoSession.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Navigation/Looping.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace Vistaloom {

namespace {

using Direction = FileChangeDirection;

// A steady clock, so that setting the system time neither skips nor prolongs a picture.
SlideshowClock::Time Now() {
    return std::chrono::steady_clock::now();
}

// Signed, so that comparisons with an index or a target of -1 do not wrap around.
int FileCount(const PhotoSession& session) {
    return static_cast<int>(session.FilesFiltered().size());
}

} // namespace

WorkspaceMediaNavigationManager::WorkspaceMediaNavigationManager(IUIManagerExtra& ui, PhotoSession& session,
                                                                 WorkspaceCurrentMediaManager& media,
                                                                 WorkspacePlaybackManager& playback,
                                                                 SharedDispatcherTimer& mainTimer)
    : QObject(&ui),
      ui(ui),
      session(session),
      media(media),
      playback(playback),
      mainTimer(mainTimer),
      changePictureBlocks([this] {
          // A block makes `CanMove` false, so a pending request to play is tried again before
          // others hear of the change.
          PlayOnMediaLoadIfNeeded();
          Q_EMIT IsChangePictureBlockedChanged();
      }) {
    using Media = WorkspaceCurrentMediaManager;
    using Self = WorkspaceMediaNavigationManager;
    connect(&mainTimer, &SharedDispatcherTimer::Tick, this, &Self::HandleTick);
    connect(&session, &PhotoSession::SettingsChanged, this, &Self::HandleSettingsChanged);
    connect(&session, &PhotoSession::StorageFilesLoadedOrFiltered, this, &Self::PlayOnMediaLoadIfNeeded);
    connect(&session, &PhotoSession::CurrentFileChanged, this, &Self::PlayOnMediaLoadIfNeeded);
    // Whether a single file can be replayed may depend on its visible source, so a new source can
    // make playing possible.
    connect(&media, &Media::CurrentlyVisibleMediaChanged, this, &Self::PlayOnMediaLoadIfNeeded);

    // A picture's time runs from when it is shown, which in the grid is when it is current.
    connect(&media, &Media::CurrentFileChangedPreview, this,
            [this](const CustomFilePtr& now, const CustomFilePtr& old) {
                // The flag was meant for the medium of the file that is being left.
                SlideshowBlockedUntilMediaFinished = false;
                // During a slideshow outside the grid the clock runs on until the new picture is
                // shown. This causes no second step, since `HandleTick` waits while the image
                // loads.
                if (now != old && (!IsPlayingSlideshow() || IsInGrid()))
                    RestartPictureTime();
            });
    connect(&media, &Media::CurrentlyVisibleMediaFullyLoadedPreview, this,
            [this](const CurrentlyVisibleMediaChangedArgs& args) {
                // The second case is a file that was shown without a source and has one now.
                // Replacing one source by another for the same file does not restart its time.
                if (args.NewFile != args.OldFile || (args.NewMediaSource && !args.OldMediaSource))
                    RestartPictureTime();
            });
}

// Moving

bool WorkspaceMediaNavigationManager::CanShowNextPicture() const {
    return CanStep(Direction::Next);
}

bool WorkspaceMediaNavigationManager::CanShowPreviousPicture() const {
    return CanStep(Direction::Previous);
}

void WorkspaceMediaNavigationManager::ShowNextPicture() {
    Step(Direction::Next);
}

void WorkspaceMediaNavigationManager::ShowPreviousPicture() {
    Step(Direction::Previous);
}

bool WorkspaceMediaNavigationManager::IsInGrid() const {
    return ui.CurrentViewMode() == UIMediaViewModeOption::Grid;
}

// A step needs just the neighbours, so an estimated index will do while files are still loading. A
// jump to either end needs the complete list.
bool WorkspaceMediaNavigationManager::CanMove(bool needsAllFiles) const {
    const bool isListReady =
        !session.IsLoadingFiles() || (!needsAllFiles && session.EstimatedCurrentFileOrderedIndex());
    return isListReady && !session.IsOrderingFiles() && !IsChangePictureBlocked();
}

// The blanked file is already the current one, so a further step in the same direction has to
// reveal it instead of moving on.
bool WorkspaceMediaNavigationManager::IsBlankedBy(Direction direction) const {
    return media.IsCurrentFileBlanked() && media.CurrentlyBlankedDirection() == direction;
}

bool WorkspaceMediaNavigationManager::CanStepFrame(Direction direction) const {
    using enum NextPreviousActionsApplyToFrameOption;
    const auto option = session.Settings().MultiFrameImageSettings.NextPreviousActionsApplyToFrame;
    // The pages of a file that is still shown while another loads, or behind the grid, are not the user's concern.
    if (option == Never || (option == DuringSlideshow && !IsPlayingSlideshow()) || IsInGrid() ||
        media.CurrentlyVisibleFile() != session.CurrentFile() || !playback.CurrentlyVisibleMediaIsMultiFrameEnabled() ||
        playback.CurrentlyVisibleMediaIsAnimated())
        return false;
    // Dereferencing is valid because a multi-frame medium has been established above, which
    // implies a canvas source. Of three pages, index 2 has no next one, so the step then goes on
    // to the next file.
    const std::uint32_t index = *playback.CurrentlyVisibleMediaFrameIndex();
    return direction == Direction::Next ? index + 1 < playback.CurrentlyVisibleMediaFrameCount() : index > 0;
}

CustomFilePtr WorkspaceMediaNavigationManager::FileBeside(Direction direction) const {
    const int count = FileCount(session);
    const int index = session.CurrentFileFilteredIndex();
    const int target = index + (direction == Direction::Next ? 1 : -1);
    const bool wraps = target < 0 || target >= count;
    if (index < 0 || count <= 1 || (wraps && !IsLoopingAllowed(session.Settings(), IsPlayingSlideshow())))
        return nullptr;
    // Adding `count` keeps the remainder from being negative. With five files, Next from index 4
    // gives (5 + 5) % 5 = 0, and Previous from index 0 gives (-1 + 5) % 5 = 4.
    return session.FilesFiltered()[(target + count) % count];
}

// Tests the same three possibilities as `Step`, so when the first two do not apply there,
// `FileBeside` is not null.
bool WorkspaceMediaNavigationManager::CanStep(Direction direction) const {
    return CanMove(false) && (IsBlankedBy(direction) || CanStepFrame(direction) || FileBeside(direction));
}

void WorkspaceMediaNavigationManager::Step(Direction direction) {
    if (!CanStep(direction))
        return;
    if (IsBlankedBy(direction))
        return media.ClearCurrentlyBlankedFile(true);
    if (CanStepFrame(direction)) {
        // Turning a page changes no file, so none of the media signals would restart the time.
        RestartPictureTime();
        return playback.MediaGoToKnownSeekPosition(
            direction == Direction::Next ? MediaKnownSeekPosition::NextFrame : MediaKnownSeekPosition::PreviousFrame);
    }
    const CustomFilePtr target = FileBeside(direction);
    // Must precede `SetCurrentFile`, which may show a preloaded file before it returns. If the
    // current file is still blanked, as when turning back from it, no second blank step is added.
    if (!media.IsCurrentFileBlanked() && ShouldTransitionToBlank(direction, isTimerPhotoChanging))
        media.SetCurrentlyBlankedFile(target, direction);
    session.SetCurrentFile(target, ui.CurrentViewMode() != UIMediaViewModeOption::Single);
}

// With `TimedChange`, a step that the user makes during a slideshow gets no blank, while one made
// by the timer does. `OnNext` rules out steps backwards in either case.
bool WorkspaceMediaNavigationManager::ShouldTransitionToBlank(Direction direction, bool isTimed) const {
    const ShowTransitionOption when = session.Settings().ShowTransition;
    const TransitionToBlankOption blank = session.Settings().TransitionToBlank;
    const bool showsTransition = when == ShowTransitionOption::Always ||
                                 (IsPlayingSlideshow() && (when == ShowTransitionOption::Sideshow ||
                                                           (when == ShowTransitionOption::TimedChange && isTimed)));
    return showsTransition && (blank == TransitionToBlankOption::OnNextPrevious ||
                               (blank == TransitionToBlankOption::OnNext && direction == Direction::Next));
}

bool WorkspaceMediaNavigationManager::CanShowFirstPicture() const {
    // At index 0 there can still be something to do: revealing the first file if it is blanked, or
    // restarting the time of a running or paused slideshow.
    return CanMove(true) && (session.CurrentFileFilteredIndex() > 0 || IsBlankedBy(Direction::Previous) ||
                             IsPlayingSlideshow() || clock.IsPaused());
}

bool WorkspaceMediaNavigationManager::CanShowLastPicture() const {
    const int index = session.CurrentFileFilteredIndex();
    // The check for a negative index is needed because -1 + 1 would pass as being before the end.
    return CanMove(true) && index >= 0 && (index + 1 < FileCount(session) || IsBlankedBy(Direction::Next));
}

void WorkspaceMediaNavigationManager::ShowFirstPicture() {
    if (!CanShowFirstPicture())
        return;
    // If the first file is already current, there is no other file to switch to; restarting the
    // time and seeking to the start are then what takes the user back.
    RestartPictureTime();
    playback.MediaGoToKnownSeekPosition(MediaKnownSeekPosition::StartResetLoopCount);
    ShowPictureAtIndex(0);
}

void WorkspaceMediaNavigationManager::ShowLastPicture() {
    if (CanShowLastPicture())
        ShowPictureAtIndex(FileCount(session) - 1);
}

void WorkspaceMediaNavigationManager::ShowPictureAtIndex(int index) {
    if (IsChangePictureBlocked() || FileCount(session) == 0)
        return;
    // The empty list has been ruled out, as `std::clamp` requires an upper bound that is not below
    // the lower one. With four files, index 10 becomes 3 and index -2 becomes 0.
    const CustomFilePtr target = session.FilesFiltered()[std::clamp(index, 0, FileCount(session) - 1)];
    // Loads only if the target is the blanked file itself; otherwise that file is about to be
    // left.
    media.ClearCurrentlyBlankedFile(target == session.CurrentFile());
    session.SetCurrentFile(target, ui.CurrentViewMode() != UIMediaViewModeOption::Single);
}

// The slideshow

bool WorkspaceMediaNavigationManager::IsOnlyFileReplayable() const {
    if (FileCount(session) != 1)
        return false;
    const CustomFilePtr& file = session.FilesFiltered().front();
    // A video is judged by its file alone, but whether an image is animated is known only from its
    // source, so that one has to be visible.
    if (file->IsVideo())
        return session.Settings().VideoSettings.AutoPlay != VideoAutoPlayOption::Never;
    return file == media.CurrentlyVisibleFile() && playback.CurrentlyVisibleMediaIsAnimated() &&
           session.Settings().MultiFrameImageSettings.AutoPlay != MultiFrameImageAutoPlayOption::Never;
}

bool WorkspaceMediaNavigationManager::CanPlaySlideshow() const {
    if (IsPlayingSlideshow() || !CanMove(false))
        return false;
    // Such a slideshow does not depend on the number of files: it may even start with an empty
    // list.
    if (session.Settings().PerpetualSlideshow)
        return session.CanClearSession();
    const int count = FileCount(session);
    const int index = session.CurrentFileFilteredIndex();
    return IsOnlyFileReplayable() ||
           (index >= 0 && count > 1 && (index + 1 < count || IsLoopingAllowed(session.Settings(), true)));
}

void WorkspaceMediaNavigationManager::PlaySlideshow() {
    if (!CanPlaySlideshow())
        return;
    // Time counted before a pause is kept: a picture paused after 3 of 5 seconds has 2 left.
    clock.Start(Now());
    timerUse = mainTimer.Use();
    ui.TogglePanel(PanelType::None, {.DoNotHidePinnedPanels = true});
    HandlePlayingChanged();
}

void WorkspaceMediaNavigationManager::PauseSlideshow(bool clearProgress) {
    if (!IsPlayingSlideshow()) {
        // Already stopped, but a paused picture may still have time counted.
        if (clearProgress)
            RestartPictureTime();
        return;
    }
    clock.Pause(Now());
    // Without this the counted time remains, and the clock reports itself as paused.
    if (clearProgress)
        clock = {};
    timerUse.Dispose();
    HandlePlayingChanged();
}

void WorkspaceMediaNavigationManager::HandlePlayingChanged() {
    SlideshowBlockedUntilMediaFinished = false;
    UpdateDisplayRequest();
    // Once the slideshow is playing, this drops a request that is still pending.
    PlayOnMediaLoadIfNeeded();
    Q_EMIT PlayingChanged();
}

void WorkspaceMediaNavigationManager::RestartPictureTime() {
    // Read beforehand, because the reset sets the counted time to zero and so ends the paused
    // state.
    const bool wasPaused = clock.IsPaused();
    clock.Reset(Now());
    if (wasPaused)
        Q_EMIT IsTemporarilyPausedChanged();
}

std::optional<TimeSpan> WorkspaceMediaNavigationManager::SlideshowImageElapsedTime() const {
    return IsPlayingSlideshow() ? std::optional<TimeSpan>(clock.Elapsed(Now())) : std::nullopt;
}

void WorkspaceMediaNavigationManager::HandleTick() {
    const bool isWaiting = !IsInGrid() && (SlideshowBlockedUntilMediaFinished || media.IsLoadingCurrentImage());
    // Without a running slideshow the elapsed time is empty, which compares as less than the
    // interval, so the tick does nothing.
    if (!isWaiting && !slideshowBlocks.IsDeferred() &&
        SlideshowImageElapsedTime() >= TimeSpan::FromSeconds(session.Settings().SlideshowInterval))
        ShowNextSlideshowPicture();
}

void WorkspaceMediaNavigationManager::ShowNextSlideshowPicture() {
    if (!IsPlayingSlideshow() || IsChangePictureBlocked())
        return;
    // Where pages take part in stepping, each gets an interval of its own before the next file
    // comes.
    if (CanStepFrame(Direction::Next))
        return ShowNextPicture();

    // A last file that is still blanked has yet to be revealed, so the end is not reached. With
    // four files, index 3 is the end only once that file is no longer blanked.
    const bool isAtEnd = session.CurrentFileFilteredIndex() + 1 >= FileCount(session) && !IsBlankedBy(Direction::Next);
    // An empty list does not end a perpetual slideshow, which then keeps ticking without a file to
    // move to.
    const bool ends = FileCount(session) == 0 ? !session.Settings().PerpetualSlideshow
                                              : isAtEnd && !IsLoopingAllowed(session.Settings(), true);
    if (ends) {
        PauseSlideshow(true);
        Q_EMIT SlideshowEnded();
        return;
    }
    // `Step` reads this flag to tell a timed change from the user's own; it is restored however
    // the function is left.
    const QScopedValueRollback timed(isTimerPhotoChanging, true);
    if (!IsInGrid() && IsOnlyFileReplayable()) {
        // Replaying the only file changes no current file, so the clock has to be restarted here.
        RestartPictureTime();
        playback.TogglePlayMedia(true, true);
    } else {
        ShowNextPicture();
    }
}

void WorkspaceMediaNavigationManager::PlayOnMediaLoadIfNeeded() {
    if (!playOnMediaLoaded)
        return;
    if (CanPlaySlideshow()) {
        // Cleared first, because `PlaySlideshow` calls this method again through
        // `HandlePlayingChanged`.
        playOnMediaLoaded = false;
        PlaySlideshow();
        ui.ToggleMainMenu(false);
    } else {
        // The request survives only while loading or ordering may still make playing possible.
        // Otherwise it is dropped, so that it does not start a slideshow at some later, unrelated
        // change.
        playOnMediaLoaded = !IsPlayingSlideshow() &&
                            (session.IsLoadingSession() || session.IsLoadingFiles() || session.IsOrderingFiles());
    }
}

void WorkspaceMediaNavigationManager::HandleSettingsChanged() {
    UpdateDisplayRequest();
    // Whether the blank came from a timed step is not recorded, so it is judged as if it had: it
    // goes only if the settings would no longer produce it even then.
    if (media.IsCurrentFileBlanked() && !ShouldTransitionToBlank(media.CurrentlyBlankedDirection(), true))
        media.ClearCurrentlyBlankedFile(true);
    PlayOnMediaLoadIfNeeded();
}

void WorkspaceMediaNavigationManager::UpdateDisplayRequest() {
    if (!IsPlayingSlideshow() || !session.Settings().KeepDisplayOn)
        displayRequest.Dispose();
    else if (!displayRequest)
        displayRequest = KeepDisplayOn("A slideshow is playing");
}

} // namespace Vistaloom
