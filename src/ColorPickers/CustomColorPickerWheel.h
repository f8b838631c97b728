// A ring of hues around a triangle of the picked hue, black and white, which turns with it.
#pragma once

#include "CoreComponents/Sliders/DragControl.h"
#include "Platform/Geometry.h"

#include <array>

namespace Vistaloom {

class CustomColorPickerWheel : public DragControl {
    Q_OBJECT

public:
    explicit CustomColorPickerWheel(QWidget* parent = nullptr);

    /// Hue, saturation and lightness, each from 0 to 1.
    Vector3 HslColor() const { return hsl; }
    void SetHslColor(Vector3 value);
    /// 0.001 at first. Also rounds the present colour.
    void SetStepFrequency(double step);
    /// Takes the numbers for amounts of light, which changes only how they are shown.
    void SetUseLinearColorSpace(bool value);

    QSize sizeHint() const override { return {168, 168}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    /// By the user.
    void ValueEdited();

protected:
    void BeginDrag(QPointF position) override;
    void ContinueDrag(QPointF position) override;
    void Step(int steps) override;
    void paintEvent(QPaintEvent*) override;

private:
    enum class Area { None, Ring, Triangle };

    double OuterRadius() const;
    double InnerRadius() const;
    QPointF OnCircle(double turns, double radius) const;
    /// Hue, black, white.
    std::array<Point, 3> Corners() const;
    float Rounded(double value) const;
    void PickHue(QPointF position);
    void PickSaturationAndLightness(QPointF position);
    void Edit(Vector3 value);

    QColor ForDisplay(Vector4 color) const;
    void PaintRing(QPainter& painter) const;
    void PaintTriangle(QPainter& painter) const;
    void PaintMarkers(QPainter& painter) const;

    Vector3 hsl;
    double stepFrequency = 0.001;
    bool useLinearColorSpace = false;
    Area draggedArea = Area::None;
};

} // namespace Vistaloom
