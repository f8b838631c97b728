/*
 * Turns the positions of a drag into pans, zooms or a step to another file. Begin sets the state
 * that decides what later moves do, and MoveTo passes each panning move to the image, the swipe
 * and the velocity in turn. Release reads the outcome of the swipe before Cancel puts the state
 * back to Idle. If there is no file to step to, a fast release starts a glide, which runs on the
 * frame clock with the state already Idle.
 */
#include "MainView/Input/ImageDragHandler.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainView/Input/ChangeImagePreviewGraphic.h"
#include "MainView/Input/StepPicture.h"
#include "Platform/GeometryQt.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

namespace {

constexpr double ZoomStartInches = 1.0 / 32;
constexpr double PanTolerance = 1;
constexpr double Deceleration = SwipeTracker::Deceleration;
/// A pointer that has rested for this many milliseconds flings nothing.
constexpr int MaxFlingPause = 80;

} // namespace

ImageDragHandler::ImageDragHandler(CombinedWorkspace& workspace, QWidget& viewport)
    : workspace(workspace), viewport(viewport) {
    previewTimer.setInterval(30);
    connect(&previewTimer, &QTimer::timeout, this, &ImageDragHandler::UpdatePreview);
    connect(&glideClock, &FrameClock::Tick, this, &ImageDragHandler::Glide);
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::OngoingManipulationsCanceled, this, &ImageDragHandler::Cancel);
}

void ImageDragHandler::Begin(Point start, std::uint64_t time, bool isRightButton) {
    Cancel();
    // With the setting off, the right button pans just as the left one does.
    state = isRightButton && workspace.Settings().EnableRightClickDragZoom ? State::BeforeZooming : State::Panning;
    startPoint = point = start;
    velocity = {};
    velocity.Add(start, time);
    sinceMove.start();
    const MediaLayoutState& layout = workspace.Layout().State();
    // Whether the image has room to pan is asked once, at the start of the drag, and not again
    // when the pan itself reaches an edge.
    swipe = {!layout.CanPanImageLeft(PanTolerance), !layout.CanPanImageRight(PanTolerance)};
}

void ImageDragHandler::MoveTo(Point position, std::uint64_t time) {
    // The exchange hands back the old point while storing the new one, so a pointer going from x
    // 100 to 104 gives a move of 4. This happens in all states, as the preview and the zoom
    // threshold read the point too.
    const Point move = position - std::exchange(point, position);
    if (state == State::BeforeZooming || state == State::Zooming)
        ZoomByDrag(move);
    if (state != State::Panning)
        return;
    // The swipe gets both the move that was asked for and the part the image could make; they
    // differ once the image is held at an edge.
    swipe.AddMove(move, Pan(move));
    velocity.Add(position, time);
    sinceMove.start();
    UpdatePreview();
}

void ImageDragHandler::Pinch(double factor, Point center, Point centerMove) {
    const auto edit = workspace.Layout().Edit();
    if (state != State::Pinching) {
        // Cancel has to come first, since it ends the zoom start scale of the earlier drag and
        // would otherwise undo the one set up below.
        Cancel();
        state = State::Pinching;
        edit->InitializeScaleOnZoomStart();
    }
    Pan(centerMove);
    // Two fingers that merely move together give a factor very close to 1, which should pan
    // without zooming.
    if (std::abs(factor - 1) > 0.0001)
        Zoom(factor, center);
}

void ImageDragHandler::Release() {
    // Both this and the fling test need the state to be Panning still, so they are worked out
    // before Cancel resets it.
    const FileChangeDirection step = SwipeResult();
    const bool isFlung = state == State::Panning && sinceMove.elapsed() <= MaxFlingPause;
    Cancel();
    if (step != FileChangeDirection::None)
        return StepPicture(workspace, step);

    // Cancel leaves the velocity as it was. Speeds are in units per millisecond, as the glide's
    // times are in milliseconds.
    glideSpeed = std::hypot(velocity.Velocity().X, velocity.Velocity().Y);
    if (isFlung && glideSpeed > 0) {
        glideDirection = velocity.Velocity() / glideSpeed;
        glided = 0;
        glideClock.Start();
    }
}

void ImageDragHandler::Cancel() {
    glideClock.Reset();
    // A glide has no state of its own: stopping the clock is all it needs, and the rest is for a
    // drag or pinch.
    if (std::exchange(state, State::Idle) == State::Idle)
        return;
    workspace.Layout().Edit()->UninitializeScaleOnZoomStart();
    UpdatePreview();
}

Point ImageDragHandler::Pan(Point move) {
    const auto edit = workspace.Layout().Edit();
    const Point before = edit->Translation();
    edit->SetTranslation(before + move);
    return edit->Translation() - before;
}

void ImageDragHandler::Zoom(double factor, Point center) {
    WorkspaceMediaLayoutManager& layout = workspace.Layout();
    const auto edit = layout.Edit();
    edit->SetScaleWithStopSettings(edit->Scale() * factor, layout.MainImageContainerOuterToInnerPoint(center, false),
                                   edit->ScaleOnZoomStart());
}

void ImageDragHandler::ZoomByDrag(Point move) {
    if (state == State::BeforeZooming) {
        const double threshold = ScreenUnitsHelper::ConvertUnitsToDipPixels(ZoomStartInches, CustomScreenUnits::In,
                                                                            workspace.Layout().Metrics());
        // Only vertical travel counts. With 96 units to the inch the threshold is 3, and moves up
        // to it are dropped, not saved up for the zoom.
        if (std::abs(point.Y - startPoint.Y) <= threshold)
            return;
        state = State::Zooming;
        workspace.Layout().Edit()->InitializeScaleOnZoomStart();
    }
    // Powers multiply, so moves of -4 and -6 zoom as much as a single one of -10, however the
    // events are split. The zoom stays centred on the point where the drag began.
    Zoom(std::pow(WorkspaceMediaLayoutManager::DragToZoomScaleBase, -move.Y), startPoint);
}

FileChangeDirection ImageDragHandler::SwipeResult() const {
    const SessionSettings& settings = workspace.Settings();
    if (state != State::Panning || !settings.EnableSwipeToChangePhoto || workspace.Tools().SelectedTool())
        return FileChangeDirection::None;
    const auto direction =
        swipe.Decide(velocity.Velocity(), double(sinceMove.elapsed()), workspace.Shell().MainContainerSize().Width);
    if (direction == SwipeTracker::Direction::None)
        return FileChangeDirection::None;
    // A swipe to the left asks for the next file, or for the previous one when the direction is
    // reversed.
    return PossibleStep(workspace, (direction == SwipeTracker::Direction::Left) != settings.ReverseSwipeDirection);
}

void ImageDragHandler::UpdatePreview() {
    const FileChangeDirection step = SwipeResult();
    if (step == FileChangeDirection::None) {
        previewTimer.stop();
        if (preview)
            preview->hide();
        return;
    }
    if (!preview)
        preview = new ChangeImagePreviewGraphic(viewport);
    preview->ShowAt(ToQt(point).toPoint(), step == FileChangeDirection::Previous);
    previewTimer.start();
}

// Works out the whole distance since the release and pans by what is new in it, so uneven frames
// do not add up to an error. For a speed of 2 and a deceleration of 0.01 the glide would stop
// after 200 ms, 200 units on, with 150 of them covered in the first 100 ms.
void ImageDragHandler::Glide() {
    const double stopTime = glideSpeed / Deceleration;
    const double time = std::min(glideClock.Seconds() * 1000, stopTime);
    const double distance = glideSpeed * time - Deceleration * time * time / 2;
    const double step = distance - std::exchange(glided, distance);
    // A tick with no time elapsed moves nothing either, so only a step above zero that fails to
    // move the image counts as an edge.
    const bool isAtEdge = Pan(glideDirection * step) == Point() && step > 0;
    if (isAtEdge || time >= stopTime)
        glideClock.Reset();
}

} // namespace Vistaloom
