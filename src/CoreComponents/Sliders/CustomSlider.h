// The slider for one real number, from 0 to 1 at first. While it is dragged the thumb follows the pointer smoothly and
// the value moves in steps.
#pragma once

#include "CoreComponents/Sliders/SliderBase.h"

#include <optional>

namespace Vistaloom {

class CustomSlider : public SliderBase {
    Q_OBJECT

public:
    explicit CustomSlider(QWidget* parent = nullptr);

    double Value() const { return value; }
    /// Clamped, but not rounded.
    void SetValue(double newValue);
    /// Where the filled part of the track begins, if not at the minimum: zero, say, for a signed amount.
    void SetFillOrigin(double origin);

Q_SIGNALS:
    /// For any reason.
    void ValueChanged(double value);
    /// By the user; follows ValueChanged.
    void ValueEdited(double value);

protected:
    void BeginDrag(QPointF position) override;
    void ContinueDrag(QPointF position) override;
    void Step(int steps) override;
    void OnRangeChanged() override { SetValue(value); }
    void OnStepFrequencyChanged() override { SetValue(RoundToStep(value, StepFrequency())); }
    void paintEvent(QPaintEvent*) override;

private:
    void Edit(double wanted);

    double value = 0;
    double draggedValue = 0;
    double grabOffset = 0; // From the pointer to the thumb's middle, as a value.
    std::optional<double> fillOrigin;
};

} // namespace Vistaloom
