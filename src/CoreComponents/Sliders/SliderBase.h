// What the sliders share: a real-valued range, the geometry of the track, and the look of track and thumb.
// A vertical slider has its minimum at the bottom.
#pragma once

#include "CoreComponents/Sliders/DragControl.h"

#include <QBrush>

namespace Vistaloom {

class SliderBase : public DragControl {
    Q_OBJECT

public:
    double Minimum() const { return minimum; }
    double Maximum() const { return maximum; }
    void SetRange(double newMinimum, double newMaximum);
    double StepFrequency() const { return stepFrequency; }
    /// What the user picks is rounded to multiples of it; so is what the slider holds now. 0.01 at first.
    void SetStepFrequency(double step);
    void SetOrientation(Qt::Orientation value);
    /// Paints the track in these colours, from the minimum on, over a checkerboard where they are translucent.
    void SetTrackGradient(const QGradientStops& stops);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// Where the middle of a thumb is for a value.
    QPointF PositionOf(double value) const;

protected:
    SliderBase(double maximum, QWidget* parent);

    virtual void OnRangeChanged() {}
    virtual void OnStepFrequencyChanged() = 0;

    bool HasTravel() const;
    /// Not limited to the range.
    double ValueAt(QPointF position) const;
    double Clamped(double value) const;
    /// The change for one press of an arrow key.
    double KeyStep() const;
    /// Home and End go to the ends of the range; the other keys are the drag control's.
    void keyPressEvent(QKeyEvent* event) override;
    bool IsOnThumb(QPointF position, double value) const;

    /// With the stretch between two values in the accent colour.
    void PaintTrack(QPainter& painter, double filledFrom, double filledTo) const;
    /// An invalid colour is the theme's.
    void PaintThumb(QPainter& painter, double value, bool isCurrent, QColor color = {}) const;

private:
    double Travel() const;

    double minimum = 0;
    double maximum;
    double stepFrequency = 0.01;
    Qt::Orientation orientation = Qt::Horizontal;
    QGradientStops gradient;
};

} // namespace Vistaloom
