/*
 * Sorts each wheel event by its dominant axis, the modifiers and the settings into zooming,
 * panning or a step to another picture. Sideways turns are held back by a minimum interval, while
 * vertical ones are added up in bursts. Zooming and stepping share the time of the last vertical
 * turn, so a turn of either kind can carry on the other's burst.
 */
#include "MainView/Input/ImageWheelHandler.h"

#include "MainView/Input/StepPicture.h"
#include "Platform/GeometryQt.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QWheelEvent>

namespace Vistaloom {

namespace {

using namespace std::chrono_literals;

constexpr int Notch = QWheelEvent::DefaultDeltasPerStep;
constexpr double PanPerNotch = 60;

} // namespace

void ImageWheelHandler::Handle(const QWheelEvent& event) {
    const SessionSettings& settings = workspace.Settings();
    const bool hasAlt = event.modifiers().testFlag(Qt::AltModifier);
    // X11 reports the vertical wheel as the horizontal one while Alt is held.
    const QPoint delta = hasAlt && event.angleDelta().y() == 0 ? event.angleDelta().transposed() : event.angleDelta();

    Qt::Orientations panning;
    panning.setFlag(Qt::Horizontal, settings.HorizontalWheelBehavior == HorizontalWheelBehavior::Pan);
    panning.setFlag(Qt::Vertical, settings.VerticalWheelBehavior == VerticalWheelBehavior::Pan);
    // Two fingers on a touchpad never move along one axis alone.
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        if (settings.HorizontalWheelBehavior == HorizontalWheelBehavior::ChangeImage)
            HandleHorizontal(-delta.x());
        else if (panning.testFlag(Qt::Horizontal))
            Pan(event, panning);
    } else if (delta.y() == 0) {
        return;
    } else if (event.modifiers().testFlag(Qt::ControlModifier)) {
        Zoom(delta.y(), FromQt(event.position()));
    } else if (hasAlt || settings.VerticalWheelBehavior == VerticalWheelBehavior::ChangeImage) {
        // Alt steps through the pictures even while the window's keys are blocked; the setting
        // alone does not. Control was tested before, so Control with Alt zooms.
        if (hasAlt || !AreKeysBlocked())
            ChangeImage(delta.y());
    } else if (panning.testFlag(Qt::Vertical)) {
        Pan(event, panning);
    } else if (settings.VerticalWheelBehavior == VerticalWheelBehavior::Zoom) {
        Zoom(delta.y(), FromQt(event.position()));
    }
}

void ImageWheelHandler::HandleHorizontal(int toTheRight) {
    const std::chrono::duration<double> interval(workspace.Settings().MinHorizontalWheelInterval);
    // Turns that come too soon are dropped and do not restart the wait, so a long swipe goes on
    // stepping at this interval.
    if (AreKeysBlocked() || (lastHorizontalChange && Clock::now() - *lastHorizontalChange <= interval))
        return;
    lastHorizontalChange = Clock::now();
    StepPicture(workspace, PossibleStep(workspace, toTheRight > 0));
}

/// The first half notch of a burst changes the picture, and then every whole one.
void ImageWheelHandler::ChangeImage(int delta) {
    // A pause or a reversal part way drops what has been gathered. ContinuesBurst stands first so
    // that it notes the time of every turn.
    if (!ContinuesBurst(200ms) || (burstDelta != 0 && (burstDelta < 0) != (delta < 0))) {
        burstDelta = 0;
        isFirstNotch = true;
    }
    burstDelta += delta;
    // With a notch of 120, deltas of 40 step at 80, the first sum above 60, and after that only at
    // 120. A full click of 120 steps at once.
    if (isFirstNotch ? std::abs(burstDelta) <= Notch / 2 : std::abs(burstDelta) < Notch)
        return;
    // A negative sum, the wheel turned towards the user, means next unless the setting reverses
    // it. What exceeds the threshold is dropped, not carried over.
    const bool isNext = (std::exchange(burstDelta, 0) < 0) != workspace.Settings().ReverseVerticalWheelToChangePhoto;
    isFirstNotch = false;
    StepPicture(workspace, PossibleStep(workspace, isNext));
}

void ImageWheelHandler::Zoom(int delta, Point center) {
    const SessionSettings& settings = workspace.Settings();
    center = workspace.Layout().MainImageContainerOuterToInnerPoint(center, false);
    const auto edit = workspace.Layout().Edit();
    // A new run fixes the scale that it starts from, which the calls below pass on with each later
    // turn.
    if (!ContinuesBurst(400ms))
        edit->InitializeScaleOnZoomStart();
    const double notches = double(delta) / Notch;
    // For two notches, an increase of 0.1 gives 1 + 2 * 0.1 = 1.2, while a factor of 1.1 gives 1.1
    // * 1.1 = 1.21.
    const double scale = edit->GetNewScaleForFactorUsingSettings(
        settings.AdditiveZoom ? 1 + notches * settings.AdditiveZoomIncrease
                              : std::pow(edit->ZoomFactorFromSettings(), notches));
    if (settings.SmoothZoom)
        edit->SetScaleSmooth(scale, center, edit->ScaleOnZoomStart());
    else
        edit->SetScaleWithStopSettings(scale, center, edit->ScaleOnZoomStart());
}

void ImageWheelHandler::Pan(const QWheelEvent& event, Qt::Orientations wheels) {
    // Without a pixel delta the angle is converted: 120 moves the image by 60.
    const QPointF turn =
        event.pixelDelta().isNull() ? QPointF(event.angleDelta()) * PanPerNotch / Notch : event.pixelDelta();
    // The settings go by the wheel that turned, so its axis is filtered before Shift swaps the
    // direction.
    const QPointF move(wheels.testFlag(Qt::Horizontal) ? turn.x() : 0, wheels.testFlag(Qt::Vertical) ? turn.y() : 0);
    const auto edit = workspace.Layout().Edit();
    edit->SetTranslation(edit->Translation() +
                         FromQt(event.modifiers().testFlag(Qt::ShiftModifier) ? move.transposed() : move));
}

bool ImageWheelHandler::ContinuesBurst(Clock::duration maxPause) {
    const auto last = std::exchange(lastVerticalTurn, Clock::now());
    return last && *lastVerticalTurn - *last < maxPause;
}

bool ImageWheelHandler::AreKeysBlocked() const {
    return workspace.UI().IsBlocked(UIFeature::CoreKeyPressEvents);
}

} // namespace Vistaloom
