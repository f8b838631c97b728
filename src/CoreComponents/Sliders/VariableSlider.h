// A spring-back slider for a value without a fixed range. Dragging its thumb from the middle scales the value, or adds
// to it; holding the thumb against an end goes on changing it, ever faster.
#pragma once

#include <QTimer>
#include <QWidget>

namespace Vistaloom {

class CustomSlider;

class VariableSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr double FactorHalfRange = 0.8;

    explicit VariableSlider(QWidget* parent = nullptr);

    /// From now on either end adds or subtracts `halfRange`, instead of scaling.
    void SetAdditive(double halfRange) { additiveHalfRange = halfRange; }

    double GetCurrentValue() const { return currentValue; }
    void SetCurrentValue(double newValue);

Q_SIGNALS:
    /// For any reason.
    void ValueChanged(double value);
    /// The user's changes all come between these two.
    void UpdateFromSliderStarted();
    void UpdateFromSliderStopped();

private:
    void Start();
    void Stop();
    void ThumbMoved();
    void ContinueAtEnd();

    CustomSlider* slider; // From -1 to 1.
    std::optional<double> additiveHalfRange;
    double currentValue = 1;
    double baseValue = 1; // What the middle of the track stands for during a drag.
    double secondsAtEnd = 0;
    QTimer timer;
};

} // namespace Vistaloom
