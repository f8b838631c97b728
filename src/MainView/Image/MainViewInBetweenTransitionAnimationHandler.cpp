/*
 * Drives the scale and translation of slideshow pictures frame by frame. Workspace, window and
 * transition events lead to UpdateOnce, which decides whether the motion waits, starts, goes on or
 * stops. Two players share the work: `player` moves the current picture through the layout, and
 * `leavingPlayer` moves the outgoing image directly. After its own moves the handler notes the
 * view in lastView, and a different view found later while playing means that someone else zoomed
 * or panned. The isMoving flag keeps its own layout edits from being taken for such changes.
 */
#include "MainView/Image/MainViewInBetweenTransitionAnimationHandler.h"

#include "MainImageComponent/MainImage.h"
#include "MainView/Image/MainViewMainImageManager.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

namespace Vistaloom {

namespace {

using Handler = MainViewInBetweenTransitionAnimationHandler;

/// How long the picture has left to move, when the slideshow has shown it for `elapsed` seconds.
double MotionSeconds(const SessionSettings& settings, double elapsed) {
    // With an interval of 5, a transition of 1 and StartWithMainTransition, a fresh picture gets 6
    // seconds, and one shown for 1.5 seconds gets 6 - 1 = 5. At most the transition's length is
    // taken off, and nothing once the interval has passed.
    const double transition = std::max(0.0, settings.TransitionSettings.Duration);
    const double total =
        settings.SlideshowInterval + (settings.InBetweenTransitionSettings.StartWithMainTransition ? transition : 0);
    return std::max(0.0, total - (elapsed >= settings.SlideshowInterval ? 0 : std::min(elapsed, transition)));
}

} // namespace

Handler::MainViewInBetweenTransitionAnimationHandler(CombinedWorkspace& workspace, MainViewMainImageManager& images)
    : workspace(workspace), images(images) {
    for (InBetweenTransitionPlayer& each : players) {
        // The role is looked up at each tick, not when connecting, because
        // HandleCurrentImageChanged may swap the two pointers.
        connect(&each, &InBetweenTransitionPlayer::Tick, this,
                [this, &each] { &each == player ? MoveCurrentImage() : MoveLeavingImage(); });
    }
    // Ahead of the refresh, so that a new picture is never drawn before it stands at its start.
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::PreviewViewUpdated, this,
            [this](ViewUpdates updates) {
                using enum ViewUpdateType;
                if (!isMoving && updates.Concerns({Settings, Session, ViewMode, ViewDpi, Layout, Image}))
                    Update();
            });
    // Hiding the window pauses without a reset, so the same file can go on from where it was.
    connect(&workspace, &IUIManager::WindowVisibilityChanged, this,
            [this](bool isVisible) { isVisible ? Update() : Stop(false); });
    connect(&images, &MainViewMainImageManager::IsInTransitionChanged, this, &Handler::Update);
    connect(&images, &MainViewMainImageManager::CurrentImageChanged, this, &Handler::HandleCurrentImageChanged);
}

void Handler::Update() {
    updating.Run([this] { UpdateOnce(); });
}

void Handler::UpdateOnce() {
    const CustomFilePtr visible = workspace.Media().CurrentlyVisibleFile();
    // A file that no longer exists locks to null and so counts as a different one. A stop by the
    // user holds for one file, hence the clearing below.
    const bool isSameFile = visible && visible == file.lock();
    if (!isSameFile) {
        file.reset();
        isStoppedByUser = false;
    }
    const IsInTransitionType transition = images.IsInTransition();
    if (transition == IsInTransitionType::None)
        leavingPlayer->Pause();
    // When the effect is switched off, the file and the user's stop are forgotten. For other
    // reasons, such as a paused slideshow, they are kept.
    if (!AppliesNow())
        return Stop(!IsSwitchedOn());

    file = visible;
    // With StartWithMainTransition the motion waits just while the old picture goes out; otherwise
    // it waits until the whole transition is over.
    const bool waits = workspace.Settings().InBetweenTransitionSettings.StartWithMainTransition
                           ? transition == IsInTransitionType::OutTransitionStarted
                           : transition != IsInTransitionType::None;
    // A motion that has begun, or is held back for its file, keeps its length. Working it out
    // again would take off time already shown and change the pace.
    LoadSettings(isSameFile && (waits || player->HasStartedPlaying()));
    if (waits) {
        // A new picture is put at the start of its motion at once and then held there until the
        // wait is over.
        if (!isSameFile) {
            player->Reset();
            MoveCurrentImage();
        }
    } else if (!isSameFile) {
        Play(true);
    } else if (player->IsPlaying()) {
        // The view no longer matches what the last frame left, so it was changed from outside. The
        // mark makes AppliesNow refuse this file from now on.
        isStoppedByUser = lastView && lastView != ViewNow();
        if (isStoppedByUser)
            Stop(false);
    } else {
        // Reached after a wait or a pause. The player is given the view as it stands, which may
        // have changed while nothing was playing.
        player->SetLayoutProperties(ViewNow().first, ViewNow().second, !player->HasStartedPlaying());
        Play(false);
    }
}

bool Handler::IsSwitchedOn() const {
    const SessionSettings& settings = workspace.Settings();
    return settings.ShowSlideshowInBetweenTransition &&
           settings.InBetweenTransitionSettings.Effect != InBetweenTransitionEffect::None;
}

// IsSwitchedOn is kept apart from the passing conditions here because Update and Stop treat the
// two differently.
bool Handler::AppliesNow() const {
    const InBetweenTransitionSettings& settings = workspace.Settings().InBetweenTransitionSettings;
    return IsSwitchedOn() && !isStoppedByUser && workspace.IsPlayingSlideshow() &&
           workspace.CurrentViewMode() != UIMediaViewModeOption::Grid &&
           workspace.Media().CurrentlyVisibleMediaSource() && workspace.Media().IsCurrentlyVisibleFileLayoutLoaded() &&
           (settings.ApplyToAminatedImages || !workspace.Playback().CurrentlyVisibleMediaIsAnimated()) &&
           (settings.ApplyToVideos || !workspace.Playback().CurrentlyVisibleMediaIsVideo());
}

void Handler::LoadSettings(bool keepsDuration) {
    const SessionSettings& settings = workspace.Settings();
    const auto elapsed = workspace.Navigation().SlideshowImageElapsedTime();
    // A missing elapsed time counts as zero, and a duration is kept only if the player already has
    // one above zero.
    player->LoadSettings(settings.InBetweenTransitionSettings,
                         {.InitialZoomOption = settings.InitialZoomOption,
                          .CustomInitialZoom = settings.CustomInitialZoom,
                          .MaxFitFillZoom = settings.MaxFitFillZoom,
                          .ZoomVisibleArea = settings.ZoomVisibleArea,
                          .ZoomVisibleAreaClip = settings.ZoomVisibleAreaClip,
                          .Screen = workspace.Layout().Metrics()},
                         keepsDuration && player->Duration() > 0
                             ? player->Duration()
                             : MotionSeconds(settings, elapsed ? elapsed->TotalSeconds() : 0));
    player->SetViewProperties(workspace.Layout().State().Geometry());
}

void Handler::Play(bool fromStart) {
    const QScopedValueRollback moving(isMoving, true);
    const auto oneChange = workspace.Layout().Edit();
    // Held from the first frame until Stop, since rounding the layout would make a slow motion
    // advance in jerks. A resumed motion keeps the block it has.
    if (!roundingBlock)
        roundingBlock = workspace.Layout().BlockImageLayoutRounding();
    player->Play(fromStart);
    MoveCurrentImage();
}

void Handler::Stop(bool reset) {
    if (reset) {
        file.reset();
        isStoppedByUser = false;
        lastView.reset();
    }
    player->Pause();
    // The picture on its way out moves on while the next one loads.
    if (!IsSwitchedOn() || !workspace.IsPlayingSlideshow())
        leavingPlayer->Pause();
    roundingBlock.Dispose();
}

// After the swap the outgoing picture keeps its player and moves on, while the new one gets the
// other. The reset must follow the swap, or it would hit the motion that is still running. Without
// StartWithMainTransition one player serves both pictures in turn.
void Handler::HandleCurrentImageChanged() {
    if (workspace.Settings().InBetweenTransitionSettings.StartWithMainTransition)
        std::swap(player, leavingPlayer);
    player->Reset();
}

void Handler::MoveCurrentImage() {
    // Declared before the edit and so destroyed after it: updates sent while the edit is being
    // released still find isMoving set.
    const QScopedValueRollback moving(isMoving, true);
    const auto edit = workspace.Layout().Edit();
    if (edit->Scale() != player->CurrentScale())
        edit->SetScale(player->CurrentScale());
    if (edit->Translation() != player->CurrentTranslation())
        edit->SetTranslation(player->CurrentTranslation());
    // Read back from the layout, not the player, so that a value the layout has adjusted is not
    // mistaken for a change by hand.
    lastView = ViewNow();
}

// The layout now belongs to the new picture, so the outgoing image gets a changed copy of its own
// state, with its medium and file as they were.
void Handler::MoveLeavingImage() {
    MainImage* image = images.LeavingImage();
    if (!image || !image->State().LayoutProperties)
        return;
    MainImageState state = image->State();
    state.LayoutProperties->Scale = leavingPlayer->CurrentScale();
    state.LayoutProperties->Translation = leavingPlayer->CurrentTranslation();
    image->SetState(state, image->CurrentMediaSource(), image->CurrentFile());
}

Handler::View Handler::ViewNow() const {
    return {workspace.Layout().State().Scale(), workspace.Layout().State().Translation()};
}

} // namespace Vistaloom
