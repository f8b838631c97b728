/*
 * Holds one number within the slider's range and keeps it apart from the position of the dragged
 * thumb. The pointer and the keys reach Edit, which rounds and then stores through SetValue, so
 * ValueChanged comes before ValueEdited.
 */
#include "CoreComponents/Sliders/CustomSlider.h"

#include <QPainter>

namespace Vistaloom {

CustomSlider::CustomSlider(QWidget* parent) : SliderBase(1, parent) {}

void CustomSlider::SetValue(double newValue) {
    newValue = Clamped(newValue);
    // The new value is in place before the signal, and an equal one ends here, which stops two
    // linked sliders from signalling each other forever.
    if (std::exchange(value, newValue) == newValue)
        return;
    update();
    Q_EMIT ValueChanged(value);
}

void CustomSlider::SetFillOrigin(double origin) {
    fillOrigin = origin;
    update();
}

void CustomSlider::Edit(double wanted) {
    // The ends are reached even when they lie off the grid of steps.
    const bool isAtEnd = wanted <= Minimum() || wanted >= Maximum();
    const double rounded = Clamped(isAtEnd ? wanted : RoundToStep(wanted, StepFrequency()));
    if (rounded == value || !HasTravel())
        return;
    SetValue(rounded);
    Q_EMIT ValueEdited(rounded);
}

void CustomSlider::BeginDrag(QPointF position) {
    const bool isOnThumb = IsOnThumb(position, value);
    // A thumb at 0.5 pressed at 0.52 gets an offset of -0.02, so it does not jump to the pointer.
    grabOffset = isOnThumb ? value - ValueAt(position) : 0;
    draggedValue = value;
    if (!isOnThumb)
        ContinueDrag(position);
}

void CustomSlider::ContinueDrag(QPointF position) {
    draggedValue = ValueAt(position) + grabOffset;
    Edit(draggedValue);
}

void CustomSlider::Step(int steps) {
    Edit(value + steps * KeyStep());
}

void CustomSlider::paintEvent(QPaintEvent*) {
    const double shown = IsDragging() ? draggedValue : value;
    QPainter painter(this);
    PaintTrack(painter, fillOrigin.value_or(Minimum()), shown);
    PaintThumb(painter, shown, true);
}

} // namespace Vistaloom
