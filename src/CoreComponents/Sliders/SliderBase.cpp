/*
 * Maps values to points on the track and back, for both orientations, and paints track and thumb
 * from the same mapping, so that what is drawn and what is pressed agree. Derived sliders hold the
 * values themselves; they are told of a new range or step through the two hooks, and call the
 * paint methods from their own paintEvent. Keys are sorted here first: Home and End become large
 * steps, and the rest go on to DragControl.
 */
#include "CoreComponents/Sliders/SliderBase.h"

#include "CoreComponents/Flyouts/FlyoutLayer.h"
#include "CoreComponents/Layout/UvMeasure.h"
#include "Theme/Checkerboard.h"
#include "Theme/Theme.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace Vistaloom {
namespace {

constexpr int thumbRadius = 9;

} // namespace

SliderBase::SliderBase(double maximum, QWidget* parent) : DragControl(parent), maximum(maximum) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SliderBase::SetRange(double newMinimum, double newMaximum) {
    minimum = newMinimum;
    maximum = newMaximum;
    update();
    // Both limits are stored before the hook runs, because an override may clamp to them at once,
    // as CustomSlider does.
    OnRangeChanged();
}

void SliderBase::SetStepFrequency(double step) {
    if (std::exchange(stepFrequency, step) != step)
        OnStepFrequencyChanged();
}

void SliderBase::SetOrientation(Qt::Orientation value) {
    if (std::exchange(orientation, value) != value)
        setSizePolicy(sizePolicy().transposed());
}

void SliderBase::SetTrackGradient(const QGradientStops& stops) {
    gradient = stops;
    update();
}

QSize SliderBase::sizeHint() const {
    return UvMeasure{160, Theme::Scaled(26)}.ToSize(orientation);
}

QSize SliderBase::minimumSizeHint() const {
    return UvMeasure{6 * thumbRadius, Theme::Scaled(26)}.ToSize(orientation);
}

double SliderBase::Travel() const {
    // The thumb's middle stays one radius away from either end: a length of 160 leaves 142. A very
    // small widget can give a negative result, which HasTravel rules out.
    return UvMeasure::Of(orientation, size()).U - 2 * thumbRadius;
}

bool SliderBase::HasTravel() const {
    return maximum > minimum && Travel() > 0;
}

QPointF SliderBase::PositionOf(double value) const {
    // In a range from 0 to 1 on a length of 160, the value 0.25 lies at 9 + 0.25 * 142 = 44.5.
    // Without travel the thumb rests at the minimum, and nothing is divided by zero.
    const double along = thumbRadius + (HasTravel() ? (Clamped(value) - minimum) / (maximum - minimum) * Travel() : 0);
    const int across = (orientation == Qt::Horizontal ? height() : width()) / 2;
    return orientation == Qt::Horizontal ? QPointF(along, across) : QPointF(across, height() - along);
}

double SliderBase::ValueAt(QPointF position) const {
    const double along = orientation == Qt::Horizontal ? position.x() : height() - position.y();
    // The inverse of PositionOf. On that same track x = 151 gives 1, and x = 0 gives about -0.06,
    // so callers clamp the result.
    return HasTravel() ? minimum + (maximum - minimum) * (along - thumbRadius) / Travel() : minimum;
}

double SliderBase::Clamped(double value) const {
    // If the maximum lies below the minimum, this gives the minimum; std::clamp would not allow
    // such limits.
    return std::max(minimum, std::min(maximum, value));
}

double SliderBase::KeyStep() const {
    // About a hundredth of the range, on the grid: 0 to 100 with a step of 0.01 gives 1. For 0 to
    // 1 with a step of 0.25 the hundredth rounds to 0, and the step itself is used.
    return std::max(stepFrequency, RoundToStep((maximum - minimum) / 100, stepFrequency));
}

void SliderBase::keyPressEvent(QKeyEvent* event) {
    // In a flyout, whose arrows move the focus on between its controls, the arrows across the track do that.
    const bool isAcross = orientation == Qt::Horizontal ? event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                                                        : event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // Arrows can carry the keypad modifier, so it does not count; with another modifier held the
    // arrow stays with the slider.
    if (isAcross && !(event->modifiers() & ~Qt::KeypadModifier) && FlyoutLayer::Containing(this))
        return event->ignore();
    const bool isHome = event->key() == Qt::Key_Home;
    if (!isHome && event->key() != Qt::Key_End)
        return DragControl::keyPressEvent(event);
    if (!HasTravel() || !(KeyStep() > 0))
        return;
    // Enough steps to cross the whole range from anywhere in it; a step is clamped at the end.
    const int steps = static_cast<int>(std::ceil((maximum - minimum) / KeyStep())) + 1;
    // A range from 0 to 100 with a key step of 1 gives 101 steps.
    Step(isHome ? -steps : steps);
}

bool SliderBase::IsOnThumb(QPointF position, double value) const {
    const QPointF offset = position - PositionOf(value);
    // Only the distance along the track counts, so a press above or below a horizontal thumb still
    // takes hold of it.
    return std::abs(orientation == Qt::Horizontal ? offset.x() : offset.y()) <= thumbRadius;
}

void SliderBase::PaintTrack(QPainter& painter, double filledFrom, double filledTo) const {
    const ThemeColors& colors = Theme::Colors(*this);
    constexpr double plain = 4;
    const auto stroke = [&](const QBrush& brush, double thickness, double from, double to) {
        // A thicker strip ends where a plain track does, beside it in a form: its round caps would reach further.
        const QPointF start = PositionOf(from), end = PositionOf(to);
        const double length = QLineF(start, end).length();
        // A thickness of 10 gives an inset of 3; its cap reaches 5 further, so it ends 2 beyond
        // the track's end, as the plain line of 4 does.
        const double inset = std::min((thickness - plain) / 2, length / 2);
        const QPointF step = length > 0 ? (end - start) / length * inset : QPointF();
        painter.setPen(QPen(brush, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(start + step, end - step);
    };
    painter.setRenderHint(QPainter::Antialiasing);
    if (gradient.isEmpty()) {
        stroke(colors.DisabledText, plain, minimum, maximum);
        if (filledFrom != filledTo && isEnabled())
            stroke(colors.Accent, plain, filledFrom, filledTo);
        return;
    }
    // The colours span the same points as the values, so the one under the middle of a thumb
    // belongs to its value.
    QLinearGradient blend(PositionOf(minimum), PositionOf(maximum));
    blend.setStops(gradient);
    // The wider strip goes first and stays visible as an edge of 1 around those of 10.
    stroke(colors.FieldBorder, 12, minimum, maximum);
    if (!QBrush(blend).isOpaque())
        stroke(CheckerboardBackgroundBrush(colors.Card, devicePixelRatioF()), 10, minimum, maximum);
    stroke(blend, 10, minimum, maximum);
}

// Relies on the antialiasing that PaintTrack switches on, so the track has to be painted first
// with the same painter.
void SliderBase::PaintThumb(QPainter& painter, double value, bool isCurrent, QColor color) const {
    const ThemeColors& colors = Theme::Colors(*this);
    const QPointF centre = PositionOf(value);
    const bool showsFocus = isCurrent && Theme::HasVisibleFocus(*this);
    painter.setPen(QPen(showsFocus ? colors.Text : colors.FieldBorder, 1));
    painter.setBrush(Theme::IsDark(palette()) ? colors.FieldBorder : colors.Card);
    painter.drawEllipse(centre, thumbRadius - 0.5, thumbRadius - 0.5);

    const double dot = isCurrent && isEnabled() && (IsDragging() || underMouse()) ? 5.5 : 4.5;
    painter.setPen(color.isValid() ? QPen(colors.QuietText, 1) : Qt::NoPen);
    painter.setBrush(color.isValid() ? color : isEnabled() ? colors.Accent : colors.DisabledText);
    painter.drawEllipse(centre, dot, dot);
}

} // namespace Vistaloom
