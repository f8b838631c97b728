/*
 * Keeps a row of values with one thumb each, and moves one of them, the current thumb, between its
 * neighbours. A press picks the closest thumb, and the first movement may pass the drag to another
 * one in the same stack. Moves by pointer or key go through MoveCurrent to Replace, which stores
 * the whole row and signals old and new values together. The selected stop is a separate index
 * that follows the current thumb while stop selection is enabled.
 */
#include "CoreComponents/Sliders/MultivalueSlider.h"

#include "Theme/Theme.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace Vistaloom {

MultivalueSlider::MultivalueSlider(int valueCount, QWidget* parent) : SliderBase(100, parent) {
    SetValueCount(valueCount);
}

void MultivalueSlider::SetValueCount(int count) {
    // The count asked for is kept beside the real one: with 0 there is still one thumb, but no
    // stop to select.
    valueCount = count;
    values.resize(std::max(1, count), Minimum());
    thumbColors.resize(values.size());
    current = std::min(current, Count() - 1);
    CorrectSelectedStop();
    update();
}

void MultivalueSlider::SetValues(const std::vector<double>& newValues) {
    std::vector<double> merged = values;
    // Thumbs without a new value keep theirs: 10, 20 set on 0, 0, 50 gives 10, 20, 50.
    std::copy_n(newValues.begin(), std::min(newValues.size(), merged.size()), merged.begin());
    Replace(std::move(merged), {});
}

void MultivalueSlider::Replace(std::vector<double> newValues, std::optional<int> movedIndex) {
    if (newValues == values)
        return;
    // The signal carries local copies, so a listener that sets the values again does not alter
    // what the next listener receives.
    const std::vector<double> oldValues = std::exchange(values, newValues);
    update();
    Q_EMIT ValuesChanged(oldValues, newValues, movedIndex);
}

void MultivalueSlider::SetThumbColor(int index, const QColor& color) {
    if (index < 0 || index >= Count())
        return;
    thumbColors[index] = color;
    update();
}

void MultivalueSlider::SetStopSelectionIsEnabled(bool value) {
    isStopSelectionEnabled = value;
    CorrectSelectedStop();
}

void MultivalueSlider::CorrectSelectedStop() {
    // Enabling the selection turns -1 into 0, the first stop. When five stops shrink to three, a
    // selected 4 becomes 2.
    SetSelectedStop(isStopSelectionEnabled && valueCount > 0 ? std::clamp(selectedStop, 0, valueCount - 1) : -1);
}

void MultivalueSlider::SetSelectedStop(int index) {
    if (std::exchange(selectedStop, index) == index)
        return;
    // During a drag the current thumb is the one being held, and a change here would pass the drag
    // to another.
    if (index >= 0 && index < Count() && !IsDragging())
        current = index;
    update();
    Q_EMIT SelectedStopChanged();
}

void MultivalueSlider::OnStepFrequencyChanged() {
    std::vector<double> rounded;
    rounded.reserve(values.size());
    // Each result is at least the one before it, so the row comes out in order.
    for (const double value : values)
        rounded.push_back(
            std::max(rounded.empty() ? Minimum() : rounded.back(), Clamped(RoundToStep(value, StepFrequency()))));
    Replace(std::move(rounded), {});
}

int MultivalueSlider::ClosestIndex(double value) const {
    int closest = 0;
    for (int i = 1; i < Count(); ++i) {
        const double gain = std::abs(values[closest] - value) - std::abs(values[i] - value);
        // On a tie the later thumb wins if the press lies above: for two thumbs at 20, a press at
        // 30 takes the second and one at 10 the first. Either is free to move towards the pointer.
        if (gain > 0 || (gain == 0 && value > values[closest]))
            closest = i;
    }
    return closest;
}

double MultivalueSlider::BetweenNeighbours(int index, double value) const {
    const double lower = index > 0 ? values[index - 1] : Minimum();
    const double upper = index + 1 < Count() ? values[index + 1] : Maximum();
    // SetValues does not clamp, so a neighbour may lie outside the range; the result is therefore
    // clamped once more.
    return Clamped(std::max(lower, std::min(upper, value)));
}

void MultivalueSlider::MakeCurrent(int index) {
    current = index;
    update();
    if (isStopSelectionEnabled && index < valueCount)
        SetSelectedStop(index);
}

// Of thumbs that lie on each other, only the outermost is free to move.
void MultivalueSlider::LeaveStack(bool isUpward) {
    // With three thumbs at 30 and the first one current, an upward drag goes on with the third.
    // Clamped values are compared because thumbs beyond an end are drawn on top of each other
    // there.
    int index = current;
    while (isUpward && index + 1 < Count() && Clamped(values[index + 1]) <= Clamped(values[index]))
        ++index;
    while (!isUpward && index > 0 && Clamped(values[index - 1]) >= Clamped(values[index]))
        --index;
    MakeCurrent(index);
}

void MultivalueSlider::MoveCurrent(double wanted) {
    if (!HasTravel())
        return;
    draggedValue = BetweenNeighbours(current, wanted);
    std::vector<double> moved = values;
    // The neighbours limit the value after rounding too: with one at 23 and a step of 5, a wish
    // for 23 rounds to 25 and is brought back to 23.
    moved[current] = BetweenNeighbours(current, RoundToStep(wanted, StepFrequency()));
    Replace(std::move(moved), current);
}

void MultivalueSlider::BeginDrag(QPointF position) {
    hasLeftStack = false;
    current = ClosestIndex(ValueAt(position));
    draggedValue = Clamped(values[current]);
    if (IsOnThumb(position, draggedValue)) {
        grabOffset = draggedValue - ValueAt(position);
        MakeCurrent(current);
    } else {
        grabOffset = 0;
        MoveCurrent(ValueAt(position));
    }
}

void MultivalueSlider::ContinueDrag(QPointF position) {
    const double wanted = ValueAt(position) + grabOffset;
    // Without movement along the track there is no direction yet by which to choose a thumb from a
    // stack.
    if (Clamped(wanted) == draggedValue)
        return;
    if (!std::exchange(hasLeftStack, true))
        LeaveStack(wanted > draggedValue);
    MoveCurrent(wanted);
}

void MultivalueSlider::Step(int steps) {
    MoveCurrent(values[current] + steps * KeyStep());
}

void MultivalueSlider::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        MakeCurrent((current + 1) % Count());
    else
        SliderBase::keyPressEvent(event);
}

void MultivalueSlider::paintEvent(QPaintEvent*) {
    const auto shown = [this](int index) { return IsDragging() && index == current ? draggedValue : values[index]; };
    QPainter painter(this);
    // With a single thumb both ends are equal, and no stretch is filled.
    PaintTrack(painter, shown(0), shown(Count() - 1));
    for (int n = 1; n <= Count(); ++n) {
        const int index = (current + n) % Count(); // The current one last, on top.
        PaintThumb(painter, shown(index), index == current, thumbColors[index]);
        if (isStopSelectionEnabled && index == selectedStop) {
            painter.setPen(QPen(Theme::Colors(*this).Accent, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(PositionOf(shown(index)), 8, 8);
        }
    }
}

} // namespace Vistaloom
