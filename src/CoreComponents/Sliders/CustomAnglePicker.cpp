/*
 * Turns presses, drags and arrow or page keys into an angle and draws it as a needle on a dial.
 * Both kinds of input go through Edit, which rounds, wraps and signals a change; SetValue only
 * stores and repaints. During a drag the unrounded angle is kept apart, so the needle follows the
 * pointer while the value moves in steps.
 */
#include "CoreComponents/Sliders/CustomAnglePicker.h"

#include "Theme/Theme.h"

#include <QPainter>
#include <QtMath>

namespace Vistaloom {

CustomAnglePicker::CustomAnglePicker(QWidget* parent) : DragControl(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Angle"));
}

void CustomAnglePicker::SetValue(double degrees) {
    value = degrees;
    update();
}

void CustomAnglePicker::SetStepFrequency(double step) {
    if (std::exchange(stepFrequency, step) != step)
        SetValue(RoundedAndWrapped(value));
}

double CustomAnglePicker::RoundedAndWrapped(double degrees) const {
    // The remainder keeps its sign and stays under one turn, so one correction is enough: 350
    // becomes -10, and -190 becomes 170.
    const double angle = std::fmod(RoundToStep(degrees, stepFrequency), 360);
    return angle > 180 ? angle - 360 : angle < -180 ? angle + 360 : angle;
}

void CustomAnglePicker::Edit(double degrees) {
    const double angle = RoundedAndWrapped(degrees);
    if (angle == value)
        return;
    SetValue(angle);
    Q_EMIT ValueEdited(angle);
}

void CustomAnglePicker::ContinueDrag(QPointF position) {
    const QPointF offset = position - QRectF(rect()).center();
    // Screen y grows downwards, hence the minus: a pointer straight above the centre gives 90.
    draggedValue = qRadiansToDegrees(std::atan2(-offset.y(), offset.x()));
    Edit(draggedValue);
}

void CustomAnglePicker::Step(int steps) {
    // A key moves at least one degree, however fine the step. From 180, one step up wraps to -179.
    Edit(value + steps * std::max(1.0, stepFrequency));
}

void CustomAnglePicker::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    const double radius = std::min(width(), height()) / 2.0 - 0.5;
    const bool isLit = isEnabled() && (underMouse() || IsDragging());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    painter.setPen(Theme::HasVisibleFocus(*this) ? colors.Text : isLit ? colors.QuietText : colors.FieldBorder);
    painter.setBrush(colors.Field);
    painter.drawEllipse(QPointF(), radius, radius);

    painter.setPen(colors.DisabledText);
    for (int tick = 0; tick < 8; ++tick) {
        painter.drawLine(QPointF(radius - 6, 0), QPointF(radius - 3, 0));
        painter.rotate(45);
    }

    const QColor marker = isEnabled() ? colors.Accent : colors.DisabledText;
    // Eight turns of 45 degrees have brought the painter back to its start. Positive rotation is
    // clockwise here, so the angle is negated.
    painter.rotate(-(IsDragging() ? draggedValue : value));
    painter.setPen(QPen(marker, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(marker);
    painter.drawLine(QPointF(), QPointF(radius - 4, 0));
    painter.drawEllipse(QPointF(), 2, 2);
}

} // namespace Vistaloom
