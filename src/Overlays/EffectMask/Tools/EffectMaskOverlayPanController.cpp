#include "Overlays/EffectMask/Tools/EffectMaskOverlayPanController.h"

#include <cmath>

namespace Vistaloom {

void EffectMaskOverlayPanController::SetIsEnabled(bool value) {
    if (isEnabled == value)
        return;
    isEnabled = value;
    if (!isEnabled)
        EndPan();
}

bool EffectMaskOverlayPanController::HandlePointerPressed(Qt::MouseButton button, Vector2 position) {
    if (!isEnabled || button != Qt::RightButton)
        return false;
    rightButtonPressedPoint = position;
    return true;
}

void EffectMaskOverlayPanController::HandlePointerMoved(Vector2 position) {
    if (!isEnabled) {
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
        previousPanPosition = pressedPoint;
        UpdatePan(currentPoint);
    }
}

void EffectMaskOverlayPanController::UpdatePan(Vector2 position) {
    if (!isPanning)
        return;
    if (previousPanPosition && isEnabled)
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
