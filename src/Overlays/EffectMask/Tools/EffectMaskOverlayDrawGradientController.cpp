/*
 * Lets the user edit a gradient fill by dragging handles over the image. The fill view model holds
 * the geometry in image pixels, and UpdateDrawGradient rebuilds the handles from it in view units
 * whenever the fill, the sub-tool or the layout changes. A press picks a handle, a move turns the
 * step since the last point into new model values through ApplyDrag, and the release ends the
 * press or, after a tap on a stop, selects that stop. currentImagePoint carries the last point
 * from one of these events to the next.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayDrawGradientController.h"

#include "Foundation/MathHelperCore.h"
#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vistaloom {

namespace {

using Id = EffectMaskOverlayDrawGradientController::GradientEditNodeIdentifier;
using N = EffectMaskOverlayGradientFillViewModel::Number;
using SubTool = EffectMaskOverlayDrawGradientSubTool;
namespace Helper = EffectMaskOverlayGradientFillViewModelHelper;

// Packs a handle's identity into one number: the identifier from bit 40, the axis in bits 32 to
// 39, the stop index in the low 32. The axis must stay below 256, or it would run into the
// identifier. It keeps the two handles that one stop has on a radial gradient apart.
std::uint64_t KeyOf(Id identifier, int axis = 0, int stop = 0) {
    return (static_cast<std::uint64_t>(identifier) << 40) | (static_cast<std::uint64_t>(axis) << 32) |
           static_cast<std::uint32_t>(stop);
}
Id IdentifierOf(std::uint64_t key) {
    return static_cast<Id>(key >> 40);
}
// The narrowing cast cuts off identifier and axis, so both handles of a radial stop give the same
// index.
int StopOf(std::uint64_t key) {
    return static_cast<int>(static_cast<std::uint32_t>(key));
}

/// Turns `point` by `angle` radians about `center`; with y down a positive angle turns clockwise on the screen.
Vector2 RotatedAbout(Vector2 point, Vector2 center, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // For example, (10, 0) turned by 90 degrees about (0, 0) gives (0, 10), which is below the
    // centre on the screen.
    const double x = double{point.X} - center.X;
    const double y = double{point.Y} - center.Y;
    return {center.X + x * cosine - y * sine, center.Y + x * sine + y * cosine};
}

Vector2 PositionOf(const QMouseEvent& event) {
    return {event.position().x(), event.position().y()};
}

} // namespace

EffectMaskOverlayDrawGradientController::EffectMaskOverlayDrawGradientController(
    EffectMaskOverlayGradientToolsViewModel& toolsViewModel, IEffectMaskOverlayMediaLayoutController& layout,
    const EffectMaskOverlayCommonPathStylesCache& styles, QObject* parent)
    : EffectMaskOverlayToolController(parent), toolsViewModel(toolsViewModel), layout(layout), styles(styles) {
    connect(&toolsViewModel, &EffectMaskOverlayGradientToolsViewModel::SubToolSelected, this,
            &EffectMaskOverlayDrawGradientController::UpdateDrawGradient);
    // Handles are kept in view units, so they must be placed again when the layout changes, even
    // though the gradient itself has not.
    connect(&layout, &IEffectMaskOverlayMediaLayoutController::LayoutUpdated, this, [this] {
        if (IsEnabled())
            UpdateDrawGradient();
    });
}

// Switches the controller to another fill, or to none: null leaves no connections and empties the
// handle list.
void EffectMaskOverlayDrawGradientController::SetCurrentGradientFillViewModel(
    EffectMaskOverlayGradientFillViewModel* value) {
    if (fill == value)
        return;
    // The slots act on the current fill, not on the sender. A connection left on the old fill
    // would let a type change there reset the geometry and stops of the new one.
    for (const auto& connection : fillConnections)
        disconnect(connection);
    fillConnections.clear();
    fill = value;
    if (fill) {
        using Fill = EffectMaskOverlayGradientFillViewModel;
        const auto update = [this] { UpdateDrawGradient(); };
        fillConnections = {
            connect(fill, &Fill::SelectedFillStopChanged, this, update),
            connect(fill, &Fill::SettingsChanged, this, update),
            connect(fill, &Fill::FillStopsChanged, this, update),
            connect(fill, &Fill::FillTypeChanged, this, &EffectMaskOverlayDrawGradientController::OnFillTypeChanged),
            connect(fill, &Fill::AddRadialGradientFillOffsetRequested, this,
                    &EffectMaskOverlayDrawGradientController::OnAddRadialGradientFillOffsetRequested),
        };
    }
    UpdateDrawGradient();
}

// Geometry.

Vector2 EffectMaskOverlayDrawGradientController::ToView(Vector2 imagePoint) const {
    return layout.ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(imagePoint);
}

Vector2 EffectMaskOverlayDrawGradientController::ToImage(Vector2 viewPoint) const {
    return layout.CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(viewPoint, false);
}

// The model keeps degrees and the geometry here needs radians: 90 becomes pi / 2. Without a fill
// the angle is 0.
double EffectMaskOverlayDrawGradientController::Rotation() const {
    return fill ? fill->Value(N::RadialGradientRotation) * std::numbers::pi / 180 : 0;
}

// While stops are edited these are still the ends of the axes, since stops from 0 to 100 percent
// lie between them.
std::vector<Vector2> EffectMaskOverlayDrawGradientController::HandleImagePoints() const {
    std::vector<Vector2> points;
    for (const auto& [identifier, point] : GetHandlePoints())
        points.push_back(point);
    return points;
}

// Gives the handles of the gradient's geometry in image pixels, or nothing without a fill, for a
// solid fill or under another sub-tool. A linear result has both Start and End, and a radial one
// has Center, RadiusX and RadiusY; UpdateDrawGradient and Draw look these up without checking for
// a miss, so they must stay in the list.
std::vector<std::pair<Id, Vector2>> EffectMaskOverlayDrawGradientController::GetHandlePoints() const {
    const auto subTool = toolsViewModel.SelectedSubTool();
    if (!fill || (subTool != SubTool::GradientProperties && subTool != SubTool::FillStops))
        return {};
    const auto value = [this](N number) { return fill->Value(number); };
    if (fill->IsLinearGradientFillTypeSelected())
        return {{Id::Start, {value(N::LinearGradientStartX), value(N::LinearGradientStartY)}},
                {Id::End, {value(N::LinearGradientEndX), value(N::LinearGradientEndY)}}};
    if (!fill->IsRadialGradientFillTypeSelected())
        return {};
    const Vector2 center{value(N::RadialGradientCenterX), value(N::RadialGradientCenterY)};
    const double angle = Rotation();
    // Offset and radii are stored unrotated, relative to the centre, and turned here. With centre
    // (100, 100), radii 50 and 30 and a rotation of 90 degrees, RadiusX stands at (100, 150) and
    // RadiusY, which starts above the centre, at (130, 100).
    std::vector<std::pair<Id, Vector2>> points{{Id::Center, center}};
    if (fill->RadialGradientHasFillOffset())
        points.emplace_back(Id::OriginOffset, RotatedAbout(center + Vector2{value(N::RadialGradientOriginOffsetX),
                                                                            value(N::RadialGradientOriginOffsetY)},
                                                           center, angle));
    points.emplace_back(Id::RadiusX, RotatedAbout(center + Vector2{value(N::RadialGradientRadiusX), 0}, center, angle));
    points.emplace_back(Id::RadiusY,
                        RotatedAbout(center + Vector2{0, -value(N::RadialGradientRadiusY)}, center, angle));
    return points;
}

// Rebuilds the handle list from the model. While the controller is disabled there are no points,
// so the list becomes empty and the old handles disappear.
void EffectMaskOverlayDrawGradientController::UpdateDrawGradient() {
    const auto points = IsEnabled() ? GetHandlePoints() : decltype(GetHandlePoints()){};
    stopAxes.clear();
    std::vector<EffectMaskOverlayHandle> list;
    if (toolsViewModel.SelectedSubTool() == SubTool::GradientProperties) {
        for (const auto& [identifier, point] : points)
            list.push_back({KeyOf(identifier), ToView(point),
                            identifier == Id::Start || identifier == Id::Center ? EffectMaskOverlayHandleShape::Square
                                                                                : EffectMaskOverlayHandleShape::Circle,
                            EffectMaskOverlayHandleColor::Main, 1});
    } else if (!points.empty()) {
        // Stops are placed on axes in view units. A radial gradient shows its stops on both radii,
        // and either handle moves the same stop.
        std::vector<StopAxis> axes;
        const auto find = [&](Id identifier) {
            return ToView(std::ranges::find(points, identifier, &std::pair<Id, Vector2>::first)->second);
        };
        if (fill->IsLinearGradientFillTypeSelected()) {
            axes.push_back({find(Id::Start), find(Id::End)});
        } else {
            axes.push_back({find(Id::Center), find(Id::RadiusX)});
            axes.push_back({find(Id::Center), find(Id::RadiusY)});
        }
        const auto& stops = fill->FillStops();
        // The count serves the stacking below: three stops at 0, 0 and 100 get the levels 0, 1 and
        // 0, so of the two at the start the second, which can move up, is on top.
        const int count = static_cast<int>(stops.size());
        for (int a = 0; a < std::ssize(axes); ++a)
            for (int i = 0; i < count; ++i) {
                const StopAxis axis = axes[a];
                // In percent of the axis: 25 on an axis from (0, 0) to (200, 0) is drawn at (50,
                // 0).
                const double position = stops[i]->Position();
                const std::uint64_t key = KeyOf(Id::FillStop, a, i);
                // Where stops pile up at an end, the one that can move inwards lies on top.
                list.push_back({key, axis.Start + (axis.End - axis.Start) * (position / 100),
                                EffectMaskOverlayHandleShape::Circle, EffectMaskOverlayHandleColor::Main,
                                position > 50 ? count - 1 - i : i, i == fill->SelectedFillStopIndex()});
                stopAxes.emplace_back(key, axis);
            }
    }
    handles.SetHandles(std::move(list));
    // The new list may no longer hold the pressed handle; without a press there is no drag whose
    // last point could be continued.
    if (!handles.PressedKey())
        currentImagePoint.reset();
    Q_EMIT DrawingVisualInvalidated();
}

// Input.

bool EffectMaskOverlayDrawGradientController::MousePress(QMouseEvent& event) {
    return PointerPressed(PositionOf(event), event.button());
}

bool EffectMaskOverlayDrawGradientController::MouseMove(QMouseEvent& event) {
    return PointerMoved(PositionOf(event));
}

bool EffectMaskOverlayDrawGradientController::MouseRelease(QMouseEvent& event) {
    // Releasing another button must not end a drag made with the left one.
    return event.button() == Qt::LeftButton && PointerReleased(PositionOf(event), false);
}

void EffectMaskOverlayDrawGradientController::PointerCanceled() {
    PointerReleased({}, true);
}

// Delete together with Ctrl, Shift or Alt is not taken, so it remains available to others.
bool EffectMaskOverlayDrawGradientController::KeyPress(QKeyEvent& event) {
    if (event.key() != Qt::Key_Delete ||
        (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)))
        return false;
    return HandleDeleteKeyPressed();
}

// Takes the press only when it hits a handle; otherwise the overlay can offer it to the next
// controller.
bool EffectMaskOverlayDrawGradientController::PointerPressed(Vector2 viewPoint, Qt::MouseButton button) {
    if (!IsEnabled() || button != Qt::LeftButton || !handles.Press(viewPoint))
        return false;
    currentImagePoint = ToImage(viewPoint);
    Q_EMIT DrawingVisualInvalidated();
    return true;
}

// Hovering is never reported as taken, so other controllers still see the move; during a press
// every move is taken, even one that changes nothing.
bool EffectMaskOverlayDrawGradientController::PointerMoved(Vector2 viewPoint) {
    if (!IsEnabled())
        return false;
    if (!handles.PressedKey()) {
        if (handles.UpdateHover(viewPoint))
            Q_EMIT DrawingVisualInvalidated();
        return false;
    }
    // currentImagePoint stays put when the handles do not accept the move, so the first accepted
    // one covers the whole way. Pressed at (10, 10), refused at (12, 10) and accepted at (16, 10),
    // the step is (6, 0).
    if (!handles.Move(viewPoint))
        return true;
    const std::uint64_t key = *handles.PressedKey();
    const Vector2 imagePoint = ToImage(viewPoint);
    if (currentImagePoint && fill)
        ApplyDrag(IdentifierOf(key), StopOf(key), viewPoint, imagePoint);
    // Stored before the rebuild, which drops it again if the press is gone by then.
    currentImagePoint = imagePoint;
    UpdateDrawGradient();
    return true;
}

bool EffectMaskOverlayDrawGradientController::PointerReleased(Vector2 viewPoint, bool isCanceled) {
    // Ending the press and selecting a stop can emit signals that lead back here; the flag makes
    // such a nested call do nothing.
    if (isHandlingRelease || !handles.PressedKey())
        return false;
    isHandlingRelease = true;
    const auto release = handles.EndPress(isCanceled ? std::nullopt : std::optional(viewPoint), isCanceled);
    currentImagePoint.reset();
    if (release && release->IsTap && IdentifierOf(release->Key) == Id::FillStop && fill) {
        const int index = StopOf(release->Key);
        // The index comes from the key of a handle, so it is checked against the stops that exist
        // now.
        if (index >= 0 && index < std::ssize(fill->FillStops()))
            fill->SetSelectedFillStopIndex(index);
    }
    UpdateDrawGradient();
    isHandlingRelease = false;
    return true;
}

// Applies one step of a drag to the model. The caller must have checked fill and
// currentImagePoint, as both are dereferenced here. The checks for linear and radial keep a handle
// of one gradient type from writing into the numbers of the other.
void EffectMaskOverlayDrawGradientController::ApplyDrag(Id identifier, int stopIndex, Vector2 viewPoint,
                                                        Vector2 imagePoint) {
    const Vector2 d = imagePoint - *currentImagePoint;
    const bool linear = fill->IsLinearGradientFillTypeSelected();
    const bool radial = fill->IsRadialGradientFillTypeSelected();
    const auto add = [this](N number, double delta) { fill->SetValue(number, fill->Value(number) + delta); };
    // Centre and angle are read before the first write, so that a case which sets several numbers
    // computes them all from the same state.
    const Vector2 center{fill->Value(N::RadialGradientCenterX), fill->Value(N::RadialGradientCenterY)};
    const double angle = Rotation();
    const bool locked = toolsViewModel.IsRadialGradientAspectRatioLocked();
    switch (identifier) {
    case Id::Start:
        if (linear) {
            add(N::LinearGradientStartX, d.X);
            add(N::LinearGradientStartY, d.Y);
        }
        break;
    case Id::End:
        if (linear) {
            add(N::LinearGradientEndX, d.X);
            add(N::LinearGradientEndY, d.Y);
        }
        break;
    // Offset and radii are relative to the centre, so moving it carries the whole ellipse along.
    case Id::Center:
        if (radial) {
            add(N::RadialGradientCenterX, d.X);
            add(N::RadialGradientCenterY, d.Y);
        }
        break;
    case Id::OriginOffset:
        if (radial) {
            const Vector2 offset{fill->Value(N::RadialGradientOriginOffsetX),
                                 fill->Value(N::RadialGradientOriginOffsetY)};
            // Turns the offset to where it is shown, adds the step and turns it back. At 90
            // degrees, offset (10, 0) is shown at (0, 10) from the centre; a step of (0, 5) makes
            // that (0, 15), stored as (15, 0).
            const Vector2 moved = RotatedAbout(RotatedAbout(center + offset, center, angle) + d, center, -angle);
            fill->SetValue(N::RadialGradientOriginOffsetX, double{moved.X} - center.X);
            fill->SetValue(N::RadialGradientOriginOffsetY, double{moved.Y} - center.Y);
        }
        break;
    case Id::RadiusX:
        if (radial) {
            // The vector from the centre to the moved handle gives both numbers: its length is the
            // radius, its direction the rotation. A radius of 50 at 0 degrees, dragged by (0, 50),
            // gives (50, 50): radius about 70.7, rotation 45 degrees.
            const Vector2 v =
                RotatedAbout(center + Vector2{fill->Value(N::RadialGradientRadiusX), 0}, center, angle) + d - center;
            fill->SetRadialGradientRadiusX(MathHelperCore::GetVectorNorm(v), locked);
            fill->SetValue(N::RadialGradientRotation, std::atan2(double{v.Y}, double{v.X}) * 180 / std::numbers::pi);
        }
        break;
    case Id::RadiusY:
        if (radial) {
            const Vector2 v =
                RotatedAbout(center + Vector2{0, -fill->Value(N::RadialGradientRadiusY)}, center, angle) + d - center;
            fill->SetRadialGradientRadiusY(MathHelperCore::GetVectorNorm(v), locked);
            // This handle points straight up at rotation 0, where atan2 gives -90 degrees, hence
            // the quarter turn added. The sum can reach 270, so values above 180 are wrapped: a
            // handle dragged to the left gives 180 + 90 = 270, stored as -90.
            double phi = std::atan2(double{v.Y}, double{v.X}) + std::numbers::pi / 2;
            if (phi > std::numbers::pi)
                phi -= 2 * std::numbers::pi;
            fill->SetValue(N::RadialGradientRotation, phi * 180 / std::numbers::pi);
        }
        break;
    case Id::FillStop: {
        const auto& stops = fill->FillStops();
        // Looked up by the full key, because the stop index alone does not tell which of the two
        // radial axes is being dragged.
        const auto axis =
            std::ranges::find(stopAxes, *handles.PressedKey(), &std::pair<std::uint64_t, StopAxis>::first);
        if (stopIndex < 0 || stopIndex >= std::ssize(stops) || axis == stopAxes.end())
            break;
        // The axes are in view units, so the last point is brought back to the view before the
        // step is measured.
        const Vector2 movement = viewPoint - ToView(*currentImagePoint);
        const Vector2 along = axis->second.End - axis->second.Start;
        const double length = MathHelperCore::GetVectorNorm(along);
        // An axis without length has no direction, and the division below would fail.
        if (length <= 0)
            break;
        // Only the part of the step along the axis counts. On an axis of (200, 0), a step of (20,
        // 30) moves the stop by 100 * 20 / 200 = 10 percent.
        double position =
            stops[stopIndex]->Position() + 100 * MathHelperCore::GetDotProduct(movement, along / length) / length;
        position = std::clamp(position, 0.0, 100.0);
        // A stop may meet its neighbours but not pass them: between 20 and 60, a drag to 70 stops
        // at 60. The order of the stops, and with it the index in the pressed key, therefore holds
        // during the drag.
        if (stopIndex > 0)
            position = std::max(position, stops[stopIndex - 1]->Position());
        if (stopIndex < std::ssize(stops) - 1)
            position = std::min(position, stops[stopIndex + 1]->Position());
        // Comes last, since a change signal that leads to UpdateDrawGradient clears stopAxes and
        // leaves the iterator above dangling.
        stops[stopIndex]->SetPosition(position);
        break;
    }
    }
}

// With the fill stop sub-tool active the key is taken even when no stop is selected.
bool EffectMaskOverlayDrawGradientController::HandleDeleteKeyPressed() {
    if (!IsEnabled() || toolsViewModel.SelectedSubTool() != SubTool::FillStops)
        return false;
    if (fill && fill->SelectedFillStopIndex() >= 0)
        Helper::DeleteFillStop(fill, fill->SelectedFillStopIndex());
    return true;
}

// Gives a newly chosen fill type its starting geometry from the image size. While IsLoadingData is
// set it does nothing, so that the defaults do not overwrite the values being loaded.
void EffectMaskOverlayDrawGradientController::OnFillTypeChanged() {
    if (!fill || fill->IsLoadingData)
        return;
    const Size size = layout.GetImageSize();
    switch (fill->FillType()) {
    case EffectMaskOverlayFillType::Solid:
        Helper::ResetLinearGradientProperties(fill);
        Helper::ResetRadialGradientProperties(fill);
        break;
    case EffectMaskOverlayFillType::LinearGradient:
        // From the bottom centre up to the top centre.
        Helper::ResetRadialGradientProperties(fill);
        fill->SetValue(N::LinearGradientStartX, size.Width * 0.5);
        fill->SetValue(N::LinearGradientStartY, size.Height);
        fill->SetValue(N::LinearGradientEndX, size.Width * 0.5);
        fill->SetValue(N::LinearGradientEndY, 0);
        break;
    // The ellipse touches the image's edges: for 400 by 300 the centre is (200, 150) and the radii
    // are 200 and 150.
    case EffectMaskOverlayFillType::RadialGradient:
        Helper::ResetLinearGradientProperties(fill);
        fill->SetValue(N::RadialGradientCenterX, size.Width * 0.5);
        fill->SetValue(N::RadialGradientCenterY, size.Height * 0.5);
        fill->SetValue(N::RadialGradientOriginOffsetX, 0);
        fill->SetValue(N::RadialGradientOriginOffsetY, 0);
        fill->SetValue(N::RadialGradientRadiusX, size.Width * 0.5);
        fill->SetValue(N::RadialGradientRadiusY, size.Height * 0.5);
        break;
    }
    // The stops start afresh on a change to any of the three types.
    fill->SetFillStops(EffectMaskOverlayGradientFillViewModel::CreateInitialFillStops());
    UpdateDrawGradient();
}

void EffectMaskOverlayDrawGradientController::OnAddRadialGradientFillOffsetRequested() {
    if (!fill)
        return;
    const Vector2 center{fill->Value(N::RadialGradientCenterX), fill->Value(N::RadialGradientCenterY)};
    constexpr double away = 4 * gradientEditNodeRadius;
    // The distance is set in view units and converted, so its size on the screen does not depend
    // on the zoom: at two view units per image pixel, half of it is stored.
    const Vector2 offset = ToImage(ToView(center) + Vector2{away, -away}) - center;
    fill->SetValue(N::RadialGradientOriginOffsetX, offset.X);
    fill->SetValue(N::RadialGradientOriginOffsetY, offset.Y);
}

// Drawing.

void EffectMaskOverlayDrawGradientController::Draw(QPainter& painter, const QTransform& imageToDevice) const {
    if (!IsEnabled())
        return;
    const auto points = GetHandlePoints();
    // This also covers a missing fill, which is why fill is used unchecked below.
    if (points.empty())
        return;
    const auto at = [&](Id identifier) {
        const Vector2 p = std::ranges::find(points, identifier, &std::pair<Id, Vector2>::first)->second;
        // The painter works in device pixels, so the points go through its matrix and not through
        // ToView.
        return imageToDevice.map(QPointF(p.X, p.Y));
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(EffectMaskOverlayCommonPathStylesCache::LinePen(styles.GetDrawPathMainColor()));
    if (fill->IsLinearGradientFillTypeSelected()) {
        painter.drawLine(at(Id::Start), at(Id::End));
    } else {
        painter.drawLine(at(Id::Center), at(Id::RadiusX));
        painter.drawLine(at(Id::Center), at(Id::RadiusY));
    }
    painter.restore();
    // Painted after the lines so that the handles cover their ends, and after restore so that the
    // line pen does not carry over.
    handles.Paint(painter, imageToDevice, layout, styles);
}

} // namespace Vistaloom
