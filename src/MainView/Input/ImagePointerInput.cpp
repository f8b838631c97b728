/*
 * Filters the events of the viewport and keeps one press from the button going down until its
 * release. A press that strays beyond the slack becomes a drag, and one that does not ends as a
 * tap, a right tap or a pick. While it lasts it keeps the cursor from hiding, and EndPress takes
 * that back along with the pressed flag. A touch pinch needs a press to join, whereas the wheel
 * and touchpad gestures work without one.
 */
#include "MainView/Input/ImagePointerInput.h"

#include "CoreComponents/IsPointerOverManager.h"
#include "MainView/Input/ImagePicker.h"
#include "MainView/Input/ImageTapHandler.h"
#include "MainView/Input/StepPicture.h"
#include "Platform/GeometryQt.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace Vistaloom {

namespace {

/// How far a tap may stray.
constexpr double MouseSlack = 3;
constexpr double FingerSlack = 10;

bool IsSideButton(Qt::MouseButton button) {
    return button == Qt::ForwardButton || button == Qt::BackButton;
}

} // namespace

ImagePointerInput::ImagePointerInput(CombinedWorkspace& workspace, QWidget& viewport, ImageTapHandler& taps,
                                     ImagePicker& picker)
    : workspace(workspace),
      viewport(viewport),
      taps(taps),
      picker(picker),
      drag(workspace, viewport),
      wheel(workspace),
      pinch(viewport) {
    // Without tracking, Qt sends moves only while a button is down, and the picker's label could
    // not follow a hovering pointer.
    viewport.setMouseTracking(true);
    viewport.installEventFilter(this);
    connect(new IsPointerOverManager(viewport), &IsPointerOverManager::IsPointerOverChanged, this, [this](bool isOver) {
        this->workspace.UI().SetIsPointerOver(UIPart::MainImage, isOver);
        if (!isOver)
            this->picker.Hover({});
    });
    connect(&pinch, &TouchPinchListener::Pinched, this, [this](double factor, QPointF center, QPointF move) {
        // The first finger has to have come down on the image.
        if (!press)
            return;
        // Marks the press as moved, so that lifting the finger ends in the drag handler and not in
        // a tap.
        press->HasMoved = true;
        drag.Pinch(factor, FromQt(center), FromQt(move));
    });
}

bool ImagePointerInput::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press of a double click. It is handled as a plain
    // press, as the tap handler times double taps itself.
    case QEvent::MouseButtonDblClick: HandlePress(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseMove: HandleMove(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: HandleRelease(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::Wheel: wheel.Handle(*static_cast<QWheelEvent*>(event)); break;
    case QEvent::NativeGesture: HandleTouchpadGesture(*static_cast<QNativeGestureEvent*>(event)); break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // The release may never arrive after these events, so the press is ended here. They are
        // not consumed, since others need to see them too.
        EndPress();
        drag.Cancel();
        return false;
    default: return false;
    }
    // Reached only by the events handled above, which then go no further than this filter.
    event->accept();
    return true;
}

void ImagePointerInput::HandlePress(const QMouseEvent& event) {
    // A second button changes nothing.
    if (press && press->Button != event.button() && event.buttons().testFlag(press->Button))
        return;
    // This also stops a glide, so pressing on a moving image halts it.
    drag.Cancel();
    press = Press{.Button = event.button(),
                  .Position = event.position(),
                  .Time = event.timestamp(),
                  .IsTouch = event.deviceType() == QInputDevice::DeviceType::TouchScreen,
                  .CursorBlock = workspace.BlockAutoHideCursor()};
    WorkspaceUIManagerExtra& ui = workspace.UI();
    ui.IsPointerPressed = true;
    ui.HasMovedPressedPointer = false;
    ui.CurrentPointerLocation = FromQt(event.position());
}

void ImagePointerInput::HandleMove(const QMouseEvent& event) {
    const Point position = FromQt(event.position());
    workspace.UI().CurrentPointerLocation = position;
    picker.Hover(position);
    if (press && !event.buttons().testFlag(press->Button)) {
        // The release went elsewhere, as to a dialog that came up meanwhile.
        EndPress();
        drag.Cancel();
    }
    if (!press || IsSideButton(press->Button))
        return;

    if (!press->HasMoved) {
        // Measured from where the press began, not from the last event, so slow movement adds up.
        // A mouse that is 2 units away is still tapping, and at 3 it drags.
        if (QLineF(press->Position, event.position()).length() < (press->IsTouch ? FingerSlack : MouseSlack))
            return;
        press->HasMoved = workspace.UI().HasMovedPressedPointer = true;
        const bool isRight = press->Button == Qt::RightButton;
        // A left drag belongs to the selection while that tool is active, but the right button
        // still drags the image.
        if (isRight || workspace.Tools().SelectedTool() != WorkspaceTool::SelectVisibleArea)
            drag.Begin(FromQt(press->Position), press->Time, isRight);
    }
    // If no drag was begun above, or a pinch has taken over, this merely records the point.
    drag.MoveTo(position, event.timestamp());
}

void ImagePointerInput::HandleRelease(const QMouseEvent& event) {
    if (!press || press->Button != event.button())
        return;
    const Press ended = *EndPress();
    if (IsSideButton(ended.Button))
        return StepPicture(workspace, PossibleStep(workspace, ended.Button == Qt::ForwardButton));

    const auto holdTime = static_cast<std::uint64_t>(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    // A finger held still for the platform's press-and-hold time counts as a right click. It is
    // recognised at the release, not while the finger is down.
    const bool isHeld = ended.IsTouch && !ended.HasMoved && event.timestamp() - ended.Time >= holdTime;
    const bool isRight = ended.Button == Qt::RightButton || isHeld;
    // Read before the tool is deselected below. A left tap that ends the area selection therefore
    // still goes to the picker, and does not act as an ordinary tap on the image.
    const auto tool = workspace.Tools().SelectedTool();
    // Any release ends the area selection except that of a right drag, which only moved or zoomed
    // the image.
    if (tool == WorkspaceTool::SelectVisibleArea && !(isRight && ended.HasMoved))
        workspace.Tools().SelectTool({});

    if (ended.HasMoved)
        drag.Release();
    else if (isRight)
        taps.RightTap(event.position());
    else if (ended.Button == Qt::LeftButton && tool)
        picker.Pick(FromQt(ended.Position));
    else if (ended.Button == Qt::LeftButton)
        taps.Tap(event.position());
}

// The event's value is the change in scale since the last one, so 0.02 becomes a factor of 1.02.
// The end of the gesture must cancel, as no button release follows to leave the pinching state.
void ImagePointerInput::HandleTouchpadGesture(const QNativeGestureEvent& event) {
    // Qt leaves the position of this event in the window's coordinates.
    if (event.gestureType() == Qt::ZoomNativeGesture)
        drag.Pinch(1 + event.value(), FromQt(viewport.mapFromGlobal(event.globalPosition())), {});
    else if (event.gestureType() == Qt::EndNativeGesture)
        drag.Cancel();
}

// The flag is cleared even if there is no press. The press handed back has its cursor block
// already disposed and serves only to tell what kind it was.
std::optional<ImagePointerInput::Press> ImagePointerInput::EndPress() {
    workspace.UI().IsPointerPressed = false;
    if (press)
        press->CursorBlock.Dispose();
    return std::exchange(press, std::nullopt);
}

} // namespace Vistaloom
