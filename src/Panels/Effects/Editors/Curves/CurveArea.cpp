/*
 * Shows an effect's channel curves and lets the selected one be edited by mouse and keyboard. The
 * widget's width and height stand for 0 to 1 on each axis, with Y growing upward. An edit copies
 * the selected curve, changes the copy and gives it to the view model through HandCurve, whose
 * change signal leads back here to a repaint. The selected and hovered points are kept as indexes
 * into the curve in its stored order, so sorting is done only on copies made for drawing. A press
 * chooses, adds or removes a point, moves then drag the selected one, and the release returns to
 * hovering.
 */
#include "Panels/Effects/Editors/Curves/CurveArea.h"

#include "Imaging/Effects/CurvesEffectRealizer.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Vistaloom {
namespace {

using Channel = CurvesEffectSelectedChannel;

/// The points in order of X; equal X keep the order of the list.
std::vector<std::pair<Vector2, int>> OrderedWithIndex(const EffectCurve& curve) {
    // Each point is paired with its place in the unsorted list, because selected and hovered refer
    // to that place. Points with X 0.8 and 0.2 come out as 0.2 with index 1, then 0.8 with index
    // 0.
    std::vector<std::pair<Vector2, int>> ordered;
    for (int i = 0; i < static_cast<int>(curve.size()); ++i)
        ordered.emplace_back(curve[i], i);
    std::ranges::stable_sort(ordered, {}, [](const auto& entry) { return entry.first.X; });
    return ordered;
}

} // namespace

CurveArea::CurveArea(CurvesEffectViewModel& viewModel, QWidget* parent) : QWidget(parent), viewModel(viewModel) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and hovering would not work.
    setMouseTracking(true);
    setAccessibleName("Curve");
    setFixedHeight(Height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&viewModel, &CurvesEffectViewModel::CurveChanged, this, [this](Channel channel) {
        if (channel != this->viewModel.SelectedChannel())
            return;
        // During an edit made here the indexes still fit the curve and are kept. A change from
        // elsewhere may have moved or removed points, so they are dropped.
        if (!isHandingCurve) {
            SetSelected(std::nullopt);
            hovered.reset();
        }
        // Sent even if the index stands, since the point's coordinates, and with them
        // SelectedPointText, may have changed.
        Q_EMIT SelectionChanged();
        update();
    });
    connect(&viewModel, &CurvesEffectViewModel::SelectedChannelChanged, this, [this] {
        // The indexes belong to the curve of the former channel and mean nothing in the new one.
        SetSelected(std::nullopt);
        if (hovered) {
            hovered.reset();
            UpdateCursor();
        }
        update();
    });
    connect(&viewModel, &CurvesEffectViewModel::IsCurveSmoothChanged, this, [this] { update(); });
    connect(&viewModel, &EffectViewModelBase::Changed, this, [this] { update(); });
}

// Flips Y, as widget coordinates grow downward: in an area of 200 by 100, the position (50, 25)
// becomes (0.25, 0.75). An empty area gives (0, 0) instead of dividing by zero.
Vector2 CurveArea::CanvasToNormalized(QPointF point, QSizeF size, bool clamp) {
    if (size.width() <= 0 || size.height() <= 0)
        return {0, 0};
    double x = point.x() / size.width();
    double y = 1 - point.y() / size.height();
    if (clamp) {
        x = std::clamp(x, 0.0, 1.0);
        y = std::clamp(y, 0.0, 1.0);
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The inverse of CanvasToNormalized: (0.25, 0.75) in 200 by 100 gives (50, 25). Without clamping,
// a place outside the area is kept, as PaintCurve needs for some Bézier points.
QPointF CurveArea::NormalizedToCanvas(Vector2 point, QSizeF size, bool clamp) {
    double x = point.X, y = point.Y;
    if (clamp) {
        x = std::clamp(x, 0.0, 1.0);
        y = std::clamp(y, 0.0, 1.0);
    }
    return {size.width() * x, size.height() - size.height() * y};
}

// Compares squared distances, which spares the square root. Of equally near points the first in
// the list wins, and an empty curve gives -1.
int CurveArea::ClosestPointIndex(const EffectCurve& curve, QPointF point, QSizeF size, std::optional<double> radius) {
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < static_cast<int>(curve.size()); ++i) {
        const QPointF place = NormalizedToCanvas(curve[i], size, true);
        const double dx = place.x() - point.x(), dy = place.y() - point.y();
        const double distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // The radius is squared to match. A point exactly on it still counts: with a radius of 10,
    // offsets of 6 and 8 give 100, which is not beyond 100.
    if (best >= 0 && radius && *radius * *radius < bestDistance)
        return -1;
    return best;
}

QColor CurveArea::CurveColor(Channel channel, bool isDark) {
    switch (channel) {
    case Channel::Red: return QColor(255, 0, 0);
    case Channel::Green: return QColor(0, 255, 0);
    case Channel::Blue: return QColor(50, 50, 255);
    case Channel::Alpha: return QColor(200, 200, 200);
    default: return isDark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    }
}

double CurveArea::UnchosenOpacity(Channel channel) {
    switch (channel) {
    case Channel::Red: return 0.5;
    case Channel::Blue: return 0.7;
    default: return 0.4;
    }
}

// Shows coordinates on a scale of 0 to 255, so (0.2, 1) reads "(51,255)". With no selection, or an
// index past the end, the text is empty.
QString CurveArea::SelectedPointText() const {
    const EffectCurve& curve = viewModel.SelectedCurve();
    if (!selected || *selected >= static_cast<int>(curve.size()))
        return {};
    const Vector2 point = curve[*selected];
    return QStringLiteral("(%1,%2)")
        .arg(std::nearbyint(point.X * 255.0), 0, 'f', 0)
        .arg(std::nearbyint(point.Y * 255.0), 0, 'f', 0);
}

void CurveArea::SetSelected(std::optional<int> index) {
    if (index == selected)
        return;
    selected = index;
    Q_EMIT SelectionChanged();
    update();
}

void CurveArea::SetHovered(std::optional<int> index) {
    if (index == hovered)
        return;
    hovered = index;
    UpdateCursor();
    update();
}

// While a button is down the hover is left alone, since the press works on the selected point.
void CurveArea::UpdateHover(QPointF position) {
    if (isPressed)
        return;
    const int index = ClosestPointIndex(viewModel.SelectedCurve(), position, size());
    SetHovered(index >= 0 ? std::optional(index) : std::nullopt);
}

// A press clears hovered, so the selected point is also considered; otherwise the hand would turn
// into a cross during a drag.
void CurveArea::UpdateCursor() {
    // The area's own cursor shows only while the pointer is over it.
    const bool onPoint = hovered || (isPressed && selected);
    setCursor(onPoint ? Qt::PointingHandCursor : Qt::CrossCursor);
}

// The flag tells the CurveChanged handler to keep the selection, and covers only signals sent
// during SetCurve. Callers must set selected to fit the new curve beforehand.
void CurveArea::HandCurve(EffectCurve curve) {
    isHandingCurve = true;
    viewModel.SetCurve(viewModel.SelectedChannel(), std::move(curve), true, true);
    isHandingCurve = false;
    Q_EMIT SelectionChanged();
}

void CurveArea::RemovePoint(int index) {
    EffectCurve curve = viewModel.SelectedCurve();
    if (index < 0 || index >= static_cast<int>(curve.size()))
        return;
    curve.erase(curve.begin() + index);
    // Later points move down by one index, so the selection is dropped. It is reset directly
    // because HandCurve sends the signal once the curve is in place.
    selected.reset();
    HandCurve(std::move(curve));
}

void CurveArea::RemoveSelectedPoint() {
    if (selected)
        RemovePoint(*selected);
}

// Each axis is clamped by itself, so a point at the right edge can still move up or down. Passing
// a neighbour in X does not change the point's place in the list, so the selection stays right.
void CurveArea::MoveSelected(Vector2 by) {
    EffectCurve curve = viewModel.SelectedCurve();
    if (!selected || *selected >= static_cast<int>(curve.size()))
        return;
    Vector2& point = curve[*selected];
    point.X = std::clamp(point.X + by.X, 0.0f, 1.0f);
    point.Y = std::clamp(point.Y + by.Y, 0.0f, 1.0f);
    HandCurve(std::move(curve));
}

void CurveArea::mousePressEvent(QMouseEvent* event) {
    event->accept();
    isPressed = true;
    isDragging = false;
    // The hovered point becomes the target of the press; the nearest point is searched for only
    // when there is none.
    const std::optional<int> hoverIndex = std::exchange(hovered, std::nullopt);
    setFocus(Qt::MouseFocusReason);
    pressedPoint = event->position();
    const EffectCurve& curve = viewModel.SelectedCurve();
    const int target = hoverIndex ? *hoverIndex : ClosestPointIndex(curve, pressedPoint, size());
    // A press away from the points adds one, even with Ctrl held, as long as the result stays
    // below MaxCurveSize. On a full curve such a press falls through and clears the selection
    // instead.
    if (target < 0 && curve.size() < CurvesEffectViewModel::MaxCurveSize - 1) {
        EffectCurve added = curve;
        added.push_back(CanvasToNormalized(pressedPoint, size(), true));
        // The distance from the pointer to the point's centre, added back while dragging so that
        // the point does not jump. Grabbing a point at (50, 25) from (53, 27) gives (-3, -2), and
        // a move to (63, 27) puts it at (60, 25).
        grabOffset = NormalizedToCanvas(added.back(), size(), true) - pressedPoint;
        // The new point is last in the list whatever its X. It is selected before HandCurve, so
        // that listeners see the new selection.
        selected = static_cast<int>(added.size()) - 1;
        HandCurve(std::move(added));
    } else if (event->modifiers() == Qt::ControlModifier) {
        if (target >= 0)
            RemovePoint(target);
    } else {
        SetSelected(target >= 0 ? std::optional(target) : std::nullopt);
        if (target >= 0)
            grabOffset = NormalizedToCanvas(curve[target], size(), true) - pressedPoint;
    }
    UpdateCursor();
    update();
}

void CurveArea::mouseMoveEvent(QMouseEvent* event) {
    const QPointF position = event->position();
    if (!isPressed) {
        UpdateHover(position);
        return;
    }
    event->accept();
    if (!selected)
        return;
    // Small movements of a click do not shift the point. Once a drag has begun the threshold no
    // longer applies, so the point can be brought back close to where it started.
    if (!isDragging && (position - pressedPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    isDragging = true;
    EffectCurve curve = viewModel.SelectedCurve();
    if (*selected >= static_cast<int>(curve.size()))
        return;
    curve[*selected] = CanvasToNormalized(position + grabOffset, size(), true);
    HandCurve(std::move(curve));
}

void CurveArea::mouseReleaseEvent(QMouseEvent* event) {
    if (!isPressed)
        return;
    event->accept();
    // Must be cleared before UpdateHover, which does nothing while a press is on.
    isPressed = false;
    isDragging = false;
    UpdateHover(event->position());
    // Called again because SetHovered skips the cursor when the hover has not changed, as after a
    // release away from the points.
    UpdateCursor();
}

void CurveArea::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered.reset();
    update();
    UpdateCursor();
}

void CurveArea::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The release may not arrive once the widget is hidden, and a press left standing would make
    // later moves drag the point.
    isPressed = false;
    isDragging = false;
    UpdateCursor();
}

void CurveArea::keyPressEvent(QKeyEvent* event) {
    // One step is one unit of the displayed 0 to 255 scale, and ten with Shift.
    const float step = (event->modifiers() & Qt::ShiftModifier ? 10.0f : 1.0f) / 255.0f;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: RemoveSelectedPoint(); break;
    case Qt::Key_Left: MoveSelected({-step, 0}); break;
    case Qt::Key_Right: MoveSelected({step, 0}); break;
    case Qt::Key_Up: MoveSelected({0, step}); break;
    case Qt::Key_Down: MoveSelected({0, -step}); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CurveArea::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // A press keeps its point even if focus is lost midway, so the drag can go on.
    if (!isPressed)
        SetSelected(std::nullopt);
}

void CurveArea::PaintGuides(QPainter& painter, bool isDark) const {
    const double scale = devicePixelRatioF();
    const double pixel = 1 / scale, half = pixel / 2;
    // Moves a coordinate to the centre of a device pixel, so that a line one device pixel wide
    // stays sharp. At a scale of 2, 50.1 becomes 50.25.
    const auto snap = [&](double v) { return std::nearbyint((v - half) * scale) / scale + half; };
    const QColor quarter = QColor::fromRgbF(isDark ? 0.4f : 0.7f, isDark ? 0.4f : 0.7f, isDark ? 0.4f : 0.7f);
    const QColor middle = QColor::fromRgbF(0.55f, 0.55f, 0.55f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const bool isVertical : {true, false}) {
        for (const float at : {0.25f, 0.5f, 0.75f}) {
            painter.setPen(QPen(at == 0.5f ? middle : quarter, pixel));
            const Vector2 from = isVertical ? Vector2{at, 0} : Vector2{0, at};
            const Vector2 to = isVertical ? Vector2{at, 1} : Vector2{1, at};
            const QPointF a = NormalizedToCanvas(from, size(), true), b = NormalizedToCanvas(to, size(), true);
            painter.drawLine(QPointF(snap(a.x()), snap(a.y())), QPointF(snap(b.x()), snap(b.y())));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(quarter, 1));
    painter.drawLine(NormalizedToCanvas({0, 0}, size(), true), NormalizedToCanvas({1, 1}, size(), true));
    painter.restore();
}

// Works on a copy sorted by X, because the stored list may be in another order. An empty curve
// draws nothing.
void CurveArea::PaintCurve(QPainter& painter, const EffectCurve& curve, bool isSmooth, const QColor& color) const {
    EffectCurve points = curve;
    std::ranges::stable_sort(points, {}, &Vector2::X);
    if (points.empty())
        return;
    QPainterPath path;
    if (isSmooth) {
        const auto segments = CurvesEffectRealizer::ComputeCubicBezierCurve(points, true);
        if (!segments.empty()) {
            path.moveTo(NormalizedToCanvas(segments.front().Start, size(), true));
            for (const CustomCubicBezierSegment& segment : segments)
                path.cubicTo(NormalizedToCanvas(segment.Control1, size(), true),
                             NormalizedToCanvas(segment.Control2, size(), false),
                             NormalizedToCanvas(segment.End, size(), false));
        }
    } else {
        // A single point yields no line here; the flat parts below then draw the whole curve, so
        // (0.5, 0.3) becomes a level line at 0.3.
        path.moveTo(NormalizedToCanvas(points.front(), size(), true));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(NormalizedToCanvas(points[i], size(), true));
    }
    // Beyond its outermost points the curve is flat.
    if (points.front().X > 0) {
        path.moveTo(NormalizedToCanvas({0, points.front().Y}, size(), true));
        path.lineTo(NormalizedToCanvas(points.front(), size(), true));
    }
    if (points.back().X < 1) {
        path.moveTo(NormalizedToCanvas(points.back(), size(), true));
        path.lineTo(NormalizedToCanvas({1, points.back().Y}, size(), true));
    }
    painter.strokePath(path, QPen(color, 1.5));
}

void CurveArea::PaintPoints(QPainter& painter, const QColor& color) const {
    QColor faint = color;
    faint.setAlphaF(0.75f);
    for (const auto& [point, index] : OrderedWithIndex(viewModel.SelectedCurve())) {
        const QPointF centre = NormalizedToCanvas(point, size(), true);
        painter.setPen(QPen(color, 1));
        // Compared with the index in the stored list, not the drawing order. Selection takes
        // precedence over hover.
        const bool isSelected = selected == index;
        const bool isHovered = !isSelected && hovered == index;
        painter.setBrush(isSelected ? QBrush(color) : isHovered ? QBrush(faint) : QBrush(Qt::NoBrush));
        painter.drawEllipse(centre, PointDrawRadius, PointDrawRadius);
    }
}

void CurveArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isDark = Theme::IsDark(palette());
    PaintGuides(painter, isDark);
    const Channel chosen = viewModel.SelectedChannel();
    for (const Channel channel : {Channel::Alpha, Channel::Blue, Channel::Green, Channel::Red, Channel::Value}) {
        // The chosen channel is left for last, so that its curve and points lie on top of the
        // fainter ones.
        if (channel == chosen)
            continue;
        QColor color = CurveColor(channel, isDark);
        color.setAlphaF(static_cast<float>(UnchosenOpacity(channel)));
        PaintCurve(painter, viewModel.Curve(channel), viewModel.IsCurveSmooth(channel), color);
    }
    const QColor color = CurveColor(chosen, isDark);
    PaintCurve(painter, viewModel.SelectedCurve(), viewModel.IsSelectedCurveSmooth(), color);
    PaintPoints(painter, color);
}

} // namespace Vistaloom
