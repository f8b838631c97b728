/*
 * Uses a slider from -1 to 1 as a lever on a value that has no limits. Start notes the value as
 * the base, ThumbMoved derives the new value from base and pull, and Stop brings the thumb back to
 * the middle. The timer runs between Start and Stop and takes over while the thumb is held at an
 * end.
 */
#include "CoreComponents/Sliders/VariableSlider.h"

#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Sliders/CustomSlider.h"

#include <cmath>

namespace Vistaloom {
namespace {

constexpr std::chrono::milliseconds tick{20};
constexpr double secondsBeforeRepeating = 0.15;

} // namespace

VariableSlider::VariableSlider(QWidget* parent) : QWidget(parent), slider(new CustomSlider) {
    setLayout(Row({slider}));
    slider->SetRange(-1, 1);
    // No rounding, so the pull is smooth; a key press then moves it by a hundredth of the range,
    // 0.02.
    slider->SetStepFrequency(0);
    slider->SetFillOrigin(0);
    timer.setInterval(tick);
    timer.callOnTimeout(this, &VariableSlider::ContinueAtEnd);
    connect(slider, &CustomSlider::DragStarted, this, &VariableSlider::Start);
    connect(slider, &CustomSlider::DragEnded, this, &VariableSlider::Stop);
    connect(slider, &CustomSlider::ValueEdited, this, [this] {
        if (slider->IsDragging())
            return ThumbMoved();
        Start(); // A key press is a whole small drag.
        ThumbMoved();
        Stop();
    });
}

void VariableSlider::SetCurrentValue(double newValue) {
    if (std::exchange(currentValue, newValue) != newValue)
        Q_EMIT ValueChanged(newValue);
}

void VariableSlider::Start() {
    secondsAtEnd = 0;
    timer.start();
    Q_EMIT UpdateFromSliderStarted();
    // Read after the signal, so that a value set by a listener becomes the base.
    baseValue = currentValue;
}

void VariableSlider::Stop() {
    timer.stop();
    // SetValue does not emit ValueEdited, so the return to the middle leaves the current value
    // alone.
    slider->SetValue(0);
    Q_EMIT UpdateFromSliderStopped();
}

void VariableSlider::ThumbMoved() {
    const double pull = slider->Value();
    // With a base of 10, a full pull scales to 18 or 2; with an additive half range of 5 it gives
    // 15 or 5.
    SetCurrentValue(additiveHalfRange ? baseValue + *additiveHalfRange * pull
                                      : baseValue * (1 + FactorHalfRange * pull));
}

void VariableSlider::ContinueAtEnd() {
    const double pull = slider->Value();
    // The comparison can be exact, since the slider clamps a pull beyond its end to 1 or -1.
    secondsAtEnd = std::abs(pull) == 1 ? secondsAtEnd + std::chrono::duration<double>(tick).count() : 0;
    const double held = secondsAtEnd - secondsBeforeRepeating;
    if (held < 0)
        return;

    // The base follows, so that the value goes on from here when the thumb leaves the end.
    if (additiveHalfRange) {
        // Each tick adds a tenth of the half range at first, and half of it after one second of
        // holding.
        SetCurrentValue(currentValue + *additiveHalfRange * pull * std::min(0.5, 0.1 + 0.4 * held));
        baseValue = currentValue - *additiveHalfRange * pull;
    } else {
        // The pull is 1 or -1 here, so the power multiplies or divides by the same factor, which
        // starts at 1.03.
        SetCurrentValue(currentValue * std::pow(std::min(5.0, 1.03 + held / 15), pull));
        baseValue = currentValue / (1 + FactorHalfRange * pull);
    }
}

} // namespace Vistaloom
