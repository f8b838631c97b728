/*
 * Turns right-button presses and moves into pan steps. A press only stores its point; moves are
 * compared with it until one lies a view pixel or more away on either axis, and from then on a
 * move emits its distance from the previous position. A release ends the pan, forgets the stored
 * point and tells whether a pan took place.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayPanController.h"

#include <QMouseEvent>

#include <cmath>

namespace Vistaloom {

namespace {

Vector2 PositionOf(const QMouseEvent& event) {
    return {event.position().x(), event.position().y()};
}

} // namespace

void EffectMaskOverlayPanController::OnIsEnabledChanged() {
    if (!IsEnabled())
        EndPan();
}

bool EffectMaskOverlayPanController::MousePress(QMouseEvent& event) {
    return HandlePointerPressed(event.button(), PositionOf(event));
}

bool EffectMaskOverlayPanController::MouseMove(QMouseEvent& event) {
    // True for a move with the right button held, even one still too short to pan.
    const bool hadPress = rightButtonPressedPoint.has_value();
    HandlePointerMoved(PositionOf(event));
    return hadPress;
}

bool EffectMaskOverlayPanController::MouseRelease(QMouseEvent& event) {
    if (event.button() != Qt::RightButton)
        return false;
    return HandlePointerReleased();
}

bool EffectMaskOverlayPanController::HandlePointerPressed(Qt::MouseButton button, Vector2 position) {
    if (!IsEnabled() || button != Qt::RightButton)
        return false;
    rightButtonPressedPoint = position;
    return true;
}

void EffectMaskOverlayPanController::HandlePointerMoved(Vector2 position) {
    if (!IsEnabled()) {
        EndPan();
        return;
    }
    if (isPanning)
        UpdatePan(position);
    else if (rightButtonPressedPoint)
        StartPanIfNeeded(*rightButtonPressedPoint, position);
}

bool EffectMaskOverlayPanController::HandlePointerReleased() {
    if (isHandlingPointerReleased)
        return false;
    isHandlingPointerReleased = true;
    // Read before EndPan clears it, since the result depends on it.
    const bool wasPanning = isPanning;
    EndPan();
    rightButtonPressedPoint.reset();
    isHandlingPointerReleased = false;
    return wasPanning;
}

void EffectMaskOverlayPanController::StartPanIfNeeded(Vector2 pressedPoint, Vector2 currentPoint) {
    if (isPanning)
        return;
    if (std::abs(double{pressedPoint.X} - currentPoint.X) >= panStartThreshold ||
        std::abs(double{pressedPoint.Y} - currentPoint.Y) >= panStartThreshold) {
        isPanning = true;
        // Measured from the press, so that the way to the threshold is not lost: a press at x 10
        // with moves to 10.4 and 11.2 reports nothing, then 1.2.
        previousPanPosition = pressedPoint;
        UpdatePan(currentPoint);
    }
}

void EffectMaskOverlayPanController::UpdatePan(Vector2 position) {
    if (!isPanning)
        return;
    if (previousPanPosition && IsEnabled())
        Q_EMIT PanRequested({double{position.X} - previousPanPosition->X, double{position.Y} - previousPanPosition->Y});
    previousPanPosition = position;
}

void EffectMaskOverlayPanController::EndPan() {
    if (!isPanning)
        return;
    isPanning = false;
    previousPanPosition.reset();
}

} // namespace Vistaloom
