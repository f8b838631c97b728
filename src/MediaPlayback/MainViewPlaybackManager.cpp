/*
 * Turns the window's requests, slideshow changes and player signals into calls on the players of
 * one current image. A newly arrived medium goes through StartMedium, which restores its position
 * and decides whether it is to play. That wish stays in isPlayDue until StartIfDue finds the
 * session started and no transition to wait for. Changes of medium, player state, loop count or
 * settings end in ApplySlideshowRule, which decides again whether the slideshow holds, advances or
 * repeats. SetCurrentImage has to run before the handlers, because they use the current image
 * without a null check.
 */
#include "MediaPlayback/MainViewPlaybackManager.h"

#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/MainImagePlayback.h"
#include "MediaPlayback/MainViewCaptionRules.h"
#include "MediaPlayback/SlideshowMediaRules.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

namespace {

/// An animation in one of the plain render modes, which has no controls and always plays.
CustomBitmapImageSource* AnimatedBitmapOf(const MainImage& image) {
    // The cast gives null for an image without a medium and for any other kind of source, so
    // callers can pass either. The returned pointer does not own the source, so it is for
    // immediate use.
    auto* source = qobject_cast<CustomBitmapImageSource*>(image.CurrentMediaSource().get());
    return source && source->IsAnimatedBitmap() ? source : nullptr;
}

} // namespace

MainViewPlaybackManager::MainViewPlaybackManager(CombinedWorkspace& workspace, MainImage& firstImage)
    : workspace(workspace), options(workspace) {
    // Comes before the connections below, whose handlers dereference current.
    SetCurrentImage(firstImage);
    ConnectRequests();
    // The player's library loads while the video's size is being read.
    connect(&workspace.Media(), &WorkspaceCurrentMediaManager::CurrentFileChangedPreview, this,
            [&workspace](const CustomFilePtr& file) {
                if (file && file->IsVideo() && workspace.CurrentViewMode() != UIMediaViewModeOption::Grid)
                    MediaPlayer::Prepare();
            });
    connect(&workspace.Session(), &PhotoSession::SessionStarted, this, &MainViewPlaybackManager::StartIfDue);
    // A play request lapses once another file becomes current. If B is asked to play while it
    // loads and the user moves on to C, coming back to B later does not start it by that old
    // request.
    connect(&workspace.Session(), &PhotoSession::CurrentFileChanged, this, [this, &workspace] {
        if (playRequestedFile.lock() != workspace.Session().CurrentFile())
            playRequestedFile.reset();
    });
    connect(&workspace.Navigation(), &WorkspaceMediaNavigationManager::PlayingChanged, this,
            &MainViewPlaybackManager::HandleSlideshowPlayingChanged);
    // The rule compares the loops played with the loops in all, so it has to look again at each
    // new count.
    connect(&workspace.Playback(), &WorkspacePlaybackManager::CurrentImageCurrentLoopCountChanged, this,
            &MainViewPlaybackManager::ApplySlideshowRule);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({ViewUpdateType::Settings}))
            ApplySlideshowRule();
    });
}

// Defined here, where the playback and caption classes are complete, since deleting through their
// unique_ptr needs the full types.
MainViewPlaybackManager::~MainViewPlaybackManager() = default;

void MainViewPlaybackManager::ConnectRequests() {
    const WorkspacePlaybackManager* requests = &workspace.Playback();
    connect(requests, &WorkspacePlaybackManager::PlayMediaToggled, this, &MainViewPlaybackManager::HandlePlayRequest);
    connect(requests, &WorkspacePlaybackManager::MediaGoToKnownSeekPositionRequested, this,
            &MainViewPlaybackManager::Seek);
    // The answer is written into the caller's object during the signal. The image is found by the
    // visible source, not through current, and the result stays as the caller filled it if no
    // image has that source.
    connect(requests, &WorkspacePlaybackManager::CurrentMediaPlaybackPositionRequested, this,
            [this](MediaPlaybackPositionResult& result) {
                // A transition makes the other image the current one before the window leaves the visible medium.
                for (const auto& [image, playback] : playbacks) {
                    if (image->CurrentMediaSource() != workspace.Media().CurrentlyVisibleMediaSource())
                        continue;
                    // Only a video reports a position here; for an animation just IsPlaying is
                    // set.
                    if (playback->Video().HasSource())
                        result.Position = playback->Video().Player().Status().Position;
                    result.IsPlaying = playback->Player().IsUnpaused();
                }
            });

    const WorkspaceUIManagerExtra* ui = &workspace.UI();
    connect(ui, &WorkspaceUIManagerExtra::MediaControlsToggled, this, [this](std::optional<bool> show, bool remember) {
        current->Controls().ToggleMediaControls(show, remember);
    });
    connect(ui, &WorkspaceUIManagerExtra::CurrentMediaControlsInfoRequested, this, [this](MediaControlsInfo& info) {
        const TransportBarManager& controls = current->Controls();
        info.AreMediaControlsShown = controls.AreMediaControlsShown();
        // The controls know their place in the image's coordinates, while the asker gets global
        // ones. Without a place, info.Place is left alone.
        if (const QRect place = controls.MediaControlsPlace(); !place.isEmpty())
            info.Place = QRect(current->Image().mapToGlobal(place.topLeft()), place.size());
    });
}

// The players of an image are made the first time it becomes current and are reused afterwards, so
// switching back and forth keeps their state. Passing the image that is already current changes
// nothing, not even a due start.
void MainViewPlaybackManager::SetCurrentImage(MainImage& image) {
    auto& playback = playbacks[&image];
    if (!playback)
        playback = std::make_unique<MainImagePlayback>(workspace, options, image);
    if (playback.get() == current)
        return;
    if (current) {
        // Without these two calls, the image that is leaving would still trigger StartMedium and
        // the slideshow rule, which would then act on the new current image. The video player is a
        // separate sender and needs its own call.
        current->disconnect(this);
        current->Video().disconnect(this);
    }
    current = playback.get();
    // A start that was due for the previous image must not fall to this one. StartMedium decides
    // afresh when the source changes.
    isPlayDue = false;
    // The caption rules hold a reference to one playback, so they are replaced rather than
    // redirected, and only after current has been set.
    captions = std::make_unique<MainViewCaptionRules>(workspace, *current);

    connect(current, &MainImagePlayback::SourceChanged, this, &MainViewPlaybackManager::StartMedium);
    connect(current, &MainImagePlayback::PlayerStateChanged, this, &MainViewPlaybackManager::HandlePlayerStateChanged);
    connect(current, &MainImagePlayback::CurrentMediaControlsHeightChanged, this,
            &MainViewPlaybackManager::CurrentMediaControlsHeightChanged);
    connect(current, &MainImagePlayback::MediaControlsPlaceChanged, this,
            [this] { Q_EMIT workspace.UI().MediaControlsPlaceChanged(); });
    connect(&current->Video(), &MainImagePlayer::PositionChanged, this,
            [this] { workspace.Events().InvokeViewUpdated({ViewUpdateType::PlaybackPosition}); });
    // The two images can differ in their controls, so listeners are told to read height and place
    // again.
    Q_EMIT CurrentMediaControlsHeightChanged();
    Q_EMIT workspace.UI().MediaControlsPlaceChanged();
}

void MainViewPlaybackManager::SetIsInTransition(bool value) {
    isInTransition = value;
    // Also useful when a transition begins: a medium that does not wait for transitions can start
    // here at once.
    StartIfDue();
}

double MainViewPlaybackManager::CurrentMediaControlsHeight() const {
    return current->Controls().CurrentMediaControlsHeight();
}

double MainViewPlaybackManager::ShownMediaControlsHeight() const {
    const TransportBarManager& controls = current->Controls();
    return controls.AreMediaControlsShown() ? controls.CurrentMediaControlsHeight() : 0;
}

QRect MainViewPlaybackManager::ShownMediaControlsArea() const {
    const QRect area = current->Controls().ShownMediaControlsArea();
    // Only the corner is mapped and the size is kept. An area at (10, 500) in an image whose
    // corner lies at (200, 100) on screen becomes (210, 600). An empty area is returned unmapped,
    // so that it stays recognisable as empty.
    return area.isEmpty() ? area : QRect(current->Image().mapToGlobal(area.topLeft()), area.size());
}

// The caption comes first, and a tap that it takes does not reach the controls. A tap passed to
// the controls still returns false, so the caller cannot tell from the result whether they used
// it.
bool MainViewPlaybackManager::HandleTap(QPointF position) {
    if (current->Captions().HandleTap(position))
        return true;
    current->Controls().HandleTap(position);
    return false;
}

void MainViewPlaybackManager::HandleClickToPlay() {
    const SessionSettings& settings = workspace.Settings();
    MainImagePlayer& player = current->Player();
    const bool isWanted = current->Image().IsVideo() ? settings.VideoSettings.ClickVideoToPlay
                                                     : settings.MultiFrameImageSettings.ClickImageToPlay;
    if (!isWanted || !player.CanPlay())
        return;
    // Read before TogglePlay changes it. The menu and panels follow what the click asked for,
    // because a held player is still paused after being told to play.
    const bool pauses = player.IsUnpaused();
    TogglePlay(!pauses, false);
    workspace.ToggleMainMenu(pauses);
    if (!pauses) {
        PanelToggleOptions closing;
        closing.HideOthers = closing.HideFlyouts = closing.DoNotHidePinnedPanels = closing.TreatAsClickOutside = true;
        workspace.TogglePanel(PanelType::None, closing);
    }
}

void MainViewPlaybackManager::StartMedium(bool isAnotherFile) {
    isPlayDue = false;
    const MainImage& image = current->Image();
    if (image.CurrentMediaSource()) {
        WorkspacePlaybackManager& carriedOver = workspace.Playback();
        // Both carried-over values are taken out even if they go unused, so that they cannot apply
        // to a later medium.
        auto position = std::exchange(carriedOver.CurrentlyVisibleMediaInitialPlaybackPosition, std::nullopt);
        const bool playsOnLoad = std::exchange(carriedOver.CurrentlyVisibleMediaPlayOnLoad, false);
        const auto* saved = image.CurrentFile() ? image.CurrentFile()->FindSavedProperties() : nullptr;
        // With the setting on, a position saved with the file wins over the one carried over.
        if (workspace.Settings().VideoSettings.RememberPlaybackPosition && saved && saved->MediaPlaybackPosition)
            position = saved->MediaPlaybackPosition;
        // An empty optional compares as less than any value, so neither a missing position nor
        // zero leads to a seek. The seek comes before the start, so playing begins at the restored
        // place.
        if (image.IsVideo() && position > TimeSpan())
            current->Video().Player().Seek(*position);

        // The null check matters: without a file and without a request, both sides would be null
        // and count as equal.
        const bool isRequested = image.CurrentFile() && image.CurrentFile() == playRequestedFile.lock();
        if (isRequested)
            playRequestedFile.reset();
        // An explicit request, a carried-over wish and a plain animated bitmap start regardless of
        // the auto-play settings. Those settings count only for another file, so reloading a
        // paused video does not start it by auto-play.
        isPlayDue = isRequested || playsOnLoad || AnimatedBitmapOf(image) || (isAnotherFile && AllowsAutoPlay());
        if (isPlayDue && isInTransition)
            current->Controls().ToggleMediaControls(false, false);
        StartIfDue();
    }
    // Runs even when the source is gone, so the caption and the slideshow also follow an image
    // that has become empty.
    captions->Restart();
    ApplySlideshowRule();
}

// Called whenever one of the conditions may have been met: a medium arrived, the session started,
// or the transition state changed. Whichever comes last starts the medium; earlier calls leave
// isPlayDue set.
void MainViewPlaybackManager::StartIfDue() {
    const SessionSettings& settings = workspace.Settings();
    const bool waitsForTransition = current->Image().IsVideo()
                                        ? settings.VideoSettings.WaitForTransitionBeforeAutoPlay
                                        : settings.MultiFrameImageSettings.WaitForTransitionBeforeAutoPlay;
    if (!isPlayDue || !workspace.Session().HasSessionStarted() || (isInTransition && waitsForTransition))
        return;
    // Used up before playing, so that a later call does not restart a medium that the user has
    // paused since.
    isPlayDue = false;
    // Such a bitmap runs by itself outside the image's players, so it is told to play directly.
    if (CustomBitmapImageSource* bitmap = AnimatedBitmapOf(current->Image()))
        bitmap->Play();
    else
        current->Player().Play();
}

bool MainViewPlaybackManager::AllowsAutoPlay() const {
    // The video and image settings have separate enums with the same value names, hence the
    // template. Any value other than these two means no.
    const auto allows = [this]<class Option>(Option option) {
        return option == Option::Always || (option == Option::DuringSlideshow && workspace.IsPlayingSlideshow());
    };
    const SessionSettings& settings = workspace.Settings();
    return current->Image().IsVideo()
               ? allows(settings.VideoSettings.AutoPlay)
               : current->Image().IsAnimatedImage() && allows(settings.MultiFrameImageSettings.AutoPlay);
}

void MainViewPlaybackManager::HandleSlideshowPlayingChanged() {
    const SessionSettings& settings = workspace.Settings();
    if (workspace.IsPlayingSlideshow()) {
        // The slideshow already counts as playing here, so DuringSlideshow now allows a medium
        // that was left paused when it was shown.
        if (AllowsAutoPlay())
            current->Player().Play();
        captions->Restart();
        ApplySlideshowRule();
    } else if (current->Image().IsVideo() ? settings.VideoSettings.PauseSlideshowPausesVideo
                                          : settings.MultiFrameImageSettings.PauseSlideshowPausesImage) {
        TogglePlay(false, false);
    }
}

void MainViewPlaybackManager::HandlePlayerStateChanged() {
    captions->HandlePlayStateChanged();
    // Sent before the slideshow rule, so that listeners hear of this state while its file is still
    // current.
    workspace.Events().InvokeViewUpdated({ViewUpdateType::MediaPlaybackState});
    // Last, since it may move on to another file.
    ApplySlideshowRule();
}

void MainViewPlaybackManager::Seek(MediaKnownSeekPosition position, std::optional<bool> play) {
    // Read before the seek, since going to a frame stops the animation. While a video is shown the
    // animation has no source and reports false, so an unspecified wish leads to no call to Play.
    MainImagePlayer& player = current->Player();
    // Going to a frame pauses an animation, whereas a video plays on by itself.
    const bool playsOn = play.value_or(current->Animation().IsPlaying());
    // An empty optional is not equal to false, so only an explicit wish to stay still pauses here.
    if (play == false)
        player.Pause();
    player.Seek(position);
    if (playsOn)
        player.Play();
}

void MainViewPlaybackManager::HandlePlayRequest(std::optional<bool> play, bool fromStart) {
    // Each new request replaces a waiting one, so a pause or toggle while the file loads also
    // cancels an earlier wish to play.
    playRequestedFile.reset();
    // A file made current to be played, far enough from the last one that its medium is still loading, plays once
    // it has arrived.
    const CustomFilePtr file = workspace.Session().CurrentFile();
    // Only an explicit play is kept for later. A toggle or a pause goes to the medium that the
    // image still has.
    if (play == true && file && current->Image().CurrentFile() != file) {
        playRequestedFile = file;
        return;
    }
    TogglePlay(play, fromStart);
}

void MainViewPlaybackManager::TogglePlay(std::optional<bool> play, bool fromStart) {
    MainImagePlayer& player = current->Player();
    if (!player.CanPlay())
        return;
    // The user's choice overrides a start that is still pending. If the medium cannot play, the
    // method has returned above and the pending start stays.
    isPlayDue = false;
    // Without an explicit wish the state is reversed: an unpaused player pauses and any other
    // plays.
    if (play.value_or(!player.IsUnpaused()))
        return player.Play(fromStart);
    player.Pause();
    // Pausing at the start keeps an animation's loop count, whereas playing from the start resets
    // it.
    if (fromStart)
        player.Seek(MediaKnownSeekPosition::Start);
}

// During a transition the current image can hold the next medium while the window still counts the
// old one as visible. Source and file both have to agree before the slideshow may be judged by
// this image's player.
bool MainViewPlaybackManager::ShowsVisibleMedium() const {
    return current->Image().CurrentMediaSource() == workspace.Media().CurrentlyVisibleMediaSource() &&
           workspace.Media().CurrentlyVisibleFile() == workspace.Session().CurrentFile();
}

void MainViewPlaybackManager::ApplySlideshowRule() {
    WorkspaceMediaNavigationManager& navigation = workspace.Navigation();
    if (!navigation.IsPlayingSlideshow() || !ShowsVisibleMedium())
        return;

    const SessionSettings& settings = workspace.Settings();
    MainImageMediaPlayerManager& video = current->Video();
    SlideshowAction action = SlideshowAction::None;
    // CanPlay implies a source, so the pointer below is not null. The pages of a still image match
    // neither branch and leave the action at None.
    if (current->Animation().CanPlay()) {
        const CustomCanvasBitmapSource& source = *current->Animation().Source();
        action =
            DecideSlideshow(settings.MultiFrameImageSettings, {.HasBeenStarted = current->Animation().HasBeenStarted(),
                                                               .LoopsPlayed = source.CurrentLoopCount(),
                                                               .LoopsInAll = source.MaxLoopCount().value_or(0)});
    } else if (video.HasSource()) {
        // With a single file there is no other to move on to after a failure, so the slideshow
        // pauses unless it is perpetual.
        if (video.HasMediaFailed() && workspace.Session().FilesFiltered().size() == 1 && !settings.PerpetualSlideshow)
            return navigation.PauseSlideshow(true);
        // A video paused by the program counts as playing and not as ended, so a temporary hold
        // does not make the slideshow move on. The interval is reached at equality: with 5 seconds
        // set, an elapsed time of exactly 5 counts.
        action = DecideSlideshow(settings.VideoSettings,
                                 {.IsOpening = video.Player().IsOpening(),
                                  // One that is about to play is waited for, however short the interval.
                                  .HasBeenStarted = video.HasBeenStarted() || video.IsUnpaused() || isPlayDue,
                                  .IsPlaying = video.IsUnpaused() || video.IsPausedByProgram() || isPlayDue,
                                  .HasEnded = video.HasMediaEnded() && !video.IsPausedByProgram(),
                                  .HasFailed = video.HasMediaFailed(),
                                  .HasElapsed = navigation.SlideshowImageElapsedTime() >=
                                                TimeSpan::FromSeconds(settings.SlideshowInterval)});
    }

    // None leaves the flag as it was; Hold sets it, and Advance and Repeat clear it. This is
    // settled before moving on, so nothing is written here after the next picture has been
    // requested.
    if (action != SlideshowAction::None)
        navigation.SlideshowBlockedUntilMediaFinished = action == SlideshowAction::Hold;
    if (action == SlideshowAction::Advance)
        navigation.ShowNextSlideshowPicture();
    else if (action == SlideshowAction::Repeat)
        video.Play(true);
}

} // namespace Vistaloom
