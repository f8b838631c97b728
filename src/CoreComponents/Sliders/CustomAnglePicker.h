// A dial for an angle in degrees: 0 points right, and 90 up.
#pragma once

#include "CoreComponents/Sliders/DragControl.h"

namespace Vistaloom {

class CustomAnglePicker : public DragControl {
    Q_OBJECT

public:
    explicit CustomAnglePicker(QWidget* parent = nullptr);

    double Value() const { return value; }
    /// Neither rounded nor wrapped.
    void SetValue(double degrees);
    /// 0.1 at first. Also rounds the present value.
    void SetStepFrequency(double step);

    QSize sizeHint() const override { return {56, 56}; }

Q_SIGNALS:
    /// By the user; from -180 to 180.
    void ValueEdited(double degrees);

protected:
    void BeginDrag(QPointF position) override { ContinueDrag(position); }
    void ContinueDrag(QPointF position) override;
    void Step(int steps) override;
    void paintEvent(QPaintEvent*) override;

private:
    double RoundedAndWrapped(double degrees) const;
    void Edit(double degrees);

    double value = 0;
    double draggedValue = 0;
    double stepFrequency = 0.1;
};

} // namespace Vistaloom
