/*
 * Ties one image to its two players, their bars, the video layer and the caption. The image's
 * source goes to the player of its kind, its background state becomes muting and holds, and a
 * video failure goes back to the image. Changes of margin, size or bar height lead to new areas
 * for caption and subtitles. State and bar signals of both kinds are passed on as this object's
 * own, so listeners need not know which player is in use.
 */
#include "MediaPlayback/MainImagePlayback.h"

#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/Bars/CustomMediaControls.h"
#include "MediaPlayback/Bars/CustomMultiFrameImageControls.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/CustomVideoSource.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <QEvent>

namespace Vistaloom {

// The bars take references to the players, which are declared before them and so exist by then.
// The MakeBar callbacks reach the image through the member, as they do not capture the parameter
// of the same name.
MainImagePlayback::MainImagePlayback(CombinedWorkspace& workspace, PlaybackOptionsStore& options, MainImage& image)
    : workspace(workspace),
      image(image),
      video(workspace, options),
      animation(workspace, options),
      videoControls(workspace, image, video,
                    {.MakeBar = [this] { return new CustomMediaControls(video, this->image); },
                     .ShowOption = [&workspace] { return workspace.Settings().VideoSettings.ShowControls; }}),
      animationControls(
          workspace, image, animation,
          {.MakeBar = [this] { return new CustomMultiFrameImageControls(animation, this->image); },
           .ShowOption = [&workspace] { return workspace.Settings().MultiFrameImageSettings.ShowControls; }}) {
    image.SetVideoLayer(&videoLayer);
    image.SetCaptionLayer(&captions);
    image.installEventFilter(this);
    connect(&image, &MainImage::StateChanged, this, &MainImagePlayback::TakeImageState);
    connect(&image, &MainImage::BackgroundStateChanged, this, &MainImagePlayback::TakeBackgroundState);
    connect(&image, &MainImage::ImageVisibleAreaMarginChanged, this, &MainImagePlayback::UpdateCaptionArea);
    connect(&image, &MainImage::ImageVisibleAreaMarginChanged, this, &MainImagePlayback::UpdateSubtitleArea);

    // Connected before the forwarding of StateChanged below. Qt calls slots in the order of
    // connection, so the image has the failure before PlayerStateChanged goes out.
    connect(&video, &MainImagePlayer::SourceChanged, this, &MainImagePlayback::HandleVideoChanged);
    connect(&video, &MainImagePlayer::StateChanged, this, &MainImagePlayback::HandleVideoChanged);
    for (const MainImagePlayer* player : std::initializer_list<MainImagePlayer*>{&video, &animation})
        connect(player, &MainImagePlayer::StateChanged, this, &MainImagePlayback::PlayerStateChanged);
    // Both bars are followed, though only one belongs to the present medium. UpdateCaptionArea
    // asks Controls() afresh, so a signal from the other bar merely repeats the same area.
    for (const TransportBarManager* controls : {&videoControls, &animationControls}) {
        connect(controls, &TransportBarManager::CurrentMediaControlsHeightChanged, this, [this] {
            UpdateCaptionArea();
            Q_EMIT CurrentMediaControlsHeightChanged();
        });
        connect(controls, &TransportBarManager::MediaControlsShownChanged, this,
                &MainImagePlayback::CurrentMediaControlsHeightChanged);
        connect(controls, &TransportBarManager::MediaControlsPlaceChanged, this,
                &MainImagePlayback::MediaControlsPlaceChanged);
    }
    // Only the video's bar matters here, as the subtitle area belongs to the video layer.
    for (const auto signal :
         {&TransportBarManager::CurrentMediaControlsHeightChanged, &TransportBarManager::MediaControlsInViewChanged})
        connect(&videoControls, signal, this, &MainImagePlayback::UpdateSubtitleArea);
    connect(&videoLayer, &MainImageVideoManager::MediaSourceDimensionsChanged, this, [&workspace, &image] {
        // The workspace hears of new dimensions only while this image holds the source that the
        // workspace regards as visible.
        if (image.CurrentMediaSource() == workspace.Media().CurrentlyVisibleMediaSource())
            workspace.HandleMediaSourceDimensionsChanged();
    });

    const auto takeRenderingMethod = [this, &workspace] {
        videoLayer.SetRenderingMethod(workspace.Settings().VideoSettings.VideoRenderingMethod);
    };
    connect(&workspace.Session(), &PhotoSession::SettingsChanged, this, takeRenderingMethod);
    // The player is held for as long as the deferral lives, and assigning an empty one ends the
    // hold. Only the animation is held while the window is hidden; the video is left to play on.
    const auto setHidden = [this](bool isHidden) {
        hiddenAnimationHold = isHidden ? animation.Hold() : CustomDeferral();
    };
    connect(&workspace, &IUIManager::WindowVisibilityChanged, this, [=](bool isVisible) { setHidden(!isVisible); });
    connect(&workspace, &IUIManager::ApplicationSuspendingOrExiting, this, [=] { setHidden(true); });
    // The window may still be minimized when the application resumes, so the hold is not simply
    // dropped.
    connect(&workspace, &IUIManager::ApplicationResuming, this,
            [=, &image] { setHidden(image.window()->isMinimized()); });

    // The signals tell only of later changes, so the present state is taken once by hand. The
    // background state comes before the source, so that muting and holds are in place when a
    // player gets its medium.
    takeRenderingMethod();
    TakeBackgroundState();
    TakeImageState(true, true);
    UpdateCaptionArea();
}

MainImagePlayback::~MainImagePlayback() {
    // Pausing can make a player report a new state, which would otherwise be passed on to
    // listeners while this object is being destroyed.
    blockSignals(true);
    // Or they would play on as the holds end.
    video.Pause();
    animation.Pause();
}

// The video player is the fallback, so a plain image gets a player without a source rather than
// none.
MainImagePlayer& MainImagePlayback::Player() {
    if (animation.HasSource())
        return animation;
    return video;
}

TransportBarManager& MainImagePlayback::Controls() {
    return animation.HasSource() ? animationControls : videoControls;
}

// The source is offered to both players. A cast that fails gives null, which clears the player of
// the other kind, so Player() and Controls() find the right one afterwards.
void MainImagePlayback::TakeImageState(bool sourceChanged, bool fileChanged) {
    const CustomMediaSourcePtr source = image.CurrentMediaSource();
    const auto videoSource = std::dynamic_pointer_cast<CustomVideoSource>(source);
    // Read before SetSource, as it concerns the outgoing source.
    const bool hadFailed = video.HasMediaFailed();
    if (fileChanged || !image.CurrentFile())
        captions.SetCaptions(std::nullopt);
    video.SetSource(videoSource);
    videoLayer.SetState(image.State(), videoSource);
    animation.SetSource(std::dynamic_pointer_cast<CustomCanvasBitmapSource>(source));
    // `std::exchange` stands first in the condition so that it runs every time; behind
    // `fileChanged` it would be skipped and `hadSource` would go stale. A new source for the same
    // file counts as another file only if there was none before or the video had failed.
    if (sourceChanged)
        Q_EMIT SourceChanged(!std::exchange(hadSource, source != nullptr) || fileChanged || hadFailed);
}

void MainImagePlayback::TakeBackgroundState() {
    const auto& state = image.BackgroundState();
    const bool pauses = state && state->PauseMedia;
    // The new hold is taken before the old one is let go, so a medium that stays paused does not
    // start in between. Background and hidden window have separate holds, and the end of one does
    // not end the other.
    video.SetMutedByProgram(state && state->MuteVideo);
    backgroundVideoHold = pauses ? video.Hold() : CustomDeferral();
    backgroundAnimationHold = pauses ? animation.Hold() : CustomDeferral();
}

void MainImagePlayback::HandleVideoChanged() {
    image.SetPlayerFailure(video.Player().Status().Failure);
}

void MainImagePlayback::UpdateSubtitleArea() {
    // The window's menu lies over the picture's foot whether or not the bar shows above it. The words stay above a bar
    // that fades out until it has gone, and go above one that fades in as it starts, so they never lie under it.
    const double bar = videoControls.AreMediaControlsInView() ? videoControls.CurrentMediaControlsHeight() : 0;
    videoLayer.SetCoveredBottom(image.ImageVisibleAreaMargin().bottom() + bar);
}

void MainImagePlayback::UpdateCaptionArea() {
    captions.SetArea(image.size(),
                     image.ImageVisibleAreaMargin() + QMarginsF(0, 0, 0, Controls().CurrentMediaControlsHeight()));
}

// Installed on the image alone, so the sender needs no check. Returning false lets the event go on
// to the image.
bool MainImagePlayback::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        UpdateCaptionArea();
        UpdateSubtitleArea();
    }
    return false;
}

} // namespace Vistaloom
