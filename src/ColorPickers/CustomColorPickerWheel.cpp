/*
 * Shows a hue, saturation and lightness as a ring and a triangle, and lets the user drag in
 * either. BeginDrag decides which of the two a drag belongs to, and ContinueDrag sends positions
 * to the matching Pick method. Those and Step end in Edit, which stores the value and emits
 * ValueEdited, while SetHslColor only stores and repaints. OnCircle and Corners tie hue to
 * position for picking and painting alike, so the two must keep agreeing with them.
 */
#include "ColorPickers/CustomColorPickerWheel.h"

#include "Foundation/AhslColor.h"
#include "Foundation/ColorHelperCore.h"
#include "Foundation/CustomColorConverter.h"
#include "Foundation/MathHelperGeometry.h"
#include "Platform/GeometryQt.h"
#include "Theme/Theme.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace Vistaloom {
namespace {

constexpr double wheelThickness = 12;
constexpr double fullTurn = 2 * std::numbers::pi;

Vector4 PureHue(double hue) {
    return AhslColor{1, hue, 1, 0.5}.ToColorHdr();
}

/// The greatest chroma that a colour of this lightness can have.
double ChromaRange(double lightness) {
    // Gives 1 at lightness 0.5, 0.5 at 0.25, and 0 for black and white.
    return 1 - std::abs(2 * lightness - 1);
}

/// How much of a corner is in a point of an equilateral triangle: 1 at the corner, 0 along the opposite side.
double WeightOf(QPointF corner, QPointF point, QPointF centre) {
    const QPointF axis = corner - centre;
    // Projects the point onto the line from centre to corner. The quotient is 1 at the corner, 0
    // at the centre and -0.5 along the opposite side, which gives weights of 1, 1/3 and 0.
    return (1 + 2 * QPointF::dotProduct(point - centre, axis) / QPointF::dotProduct(axis, axis)) / 3;
}

QColor ContrastTo(const AhslColor& color) {
    return QColor::fromRgba(CustomColorConverter::GetBlackOrWhiteComplimentaryColor(color.ToColor()).ToArgb());
}

} // namespace

CustomColorPickerWheel::CustomColorPickerWheel(QWidget* parent) : DragControl(parent) {
    setAccessibleName(QStringLiteral("Color wheel"));
}

void CustomColorPickerWheel::SetHslColor(Vector3 value) {
    if (std::exchange(hsl, value) != value)
        update();
}

void CustomColorPickerWheel::SetStepFrequency(double step) {
    // Must be set first, as Rounded reads it.
    stepFrequency = step;
    SetHslColor({Rounded(hsl.X), Rounded(hsl.Y), Rounded(hsl.Z)});
}

void CustomColorPickerWheel::SetUseLinearColorSpace(bool value) {
    if (std::exchange(useLinearColorSpace, value) != value)
        update();
}

double CustomColorPickerWheel::OuterRadius() const {
    return std::min(width(), height()) / 2.0;
}

double CustomColorPickerWheel::InnerRadius() const {
    return std::max(0.0, OuterRadius() - wheelThickness);
}

QPointF CustomColorPickerWheel::OnCircle(double turns, double radius) const {
    // The sine is negated because y grows downwards. Turns thus run anticlockwise from the right,
    // 0.25 being the top, as do QLineF::angle and QConicalGradient, on which PickHue and PaintRing
    // depend. A radius of 0 gives the centre.
    return QRectF(rect()).center() + radius * QPointF(std::cos(turns * fullTurn), -std::sin(turns * fullTurn));
}

std::array<Point, 3> CustomColorPickerWheel::Corners() const {
    const auto corner = [this](int index) { return FromQt(OnCircle(hsl.X + index / 3.0, InnerRadius())); };
    return {corner(0), corner(1), corner(2)};
}

float CustomColorPickerWheel::Rounded(double value) const {
    return static_cast<float>(RoundToStep(value, stepFrequency));
}

void CustomColorPickerWheel::BeginDrag(QPointF position) {
    const double distance = QLineF(OnCircle(0, 0), position).length();
    // The area stays fixed until the next press, so a drag may leave the ring or triangle and
    // still act on it. A press between the two, or outside the ring, does nothing.
    if (distance >= InnerRadius())
        draggedArea = distance <= OuterRadius() ? Area::Ring : Area::None;
    else
        draggedArea = MathHelperGeometry::IsPointInsideConvexPolygon(FromQt(position), Corners(), 0) ? Area::Triangle
                                                                                                     : Area::None;
    ContinueDrag(position);
}

void CustomColorPickerWheel::ContinueDrag(QPointF position) {
    if (draggedArea == Area::Ring)
        PickHue(position);
    else if (draggedArea == Area::Triangle)
        PickSaturationAndLightness(position);
}

void CustomColorPickerWheel::Step(int steps) {
    const double hue = hsl.X + steps * std::max(0.01, stepFrequency);
    // Taking off the floor wraps the hue both ways: 1.005 becomes 0.005, and -0.005 becomes 0.995.
    Edit({Rounded(hue - std::floor(hue)), hsl.Y, hsl.Z});
}

void CustomColorPickerWheel::PickHue(QPointF position) {
    // Just below a full turn the rounding can give 1 instead of 0: at 359.9 degrees, 0.9997
    // becomes 1 with a step of 0.001.
    Edit({Rounded(QLineF(OnCircle(0, 0), position).angle() / 360), hsl.Y, hsl.Z});
}

void CustomColorPickerWheel::PickSaturationAndLightness(QPointF position) {
    const auto corners = Corners();
    // Brings a pointer outside the triangle back to it, so that no weight is meaningfully
    // negative.
    const QPointF point = ToQt(MathHelperGeometry::FitPointToConvexPolygon(FromQt(position), corners));
    const double chroma = WeightOf(ToQt(corners[0]), point, OnCircle(0, 0));
    // The pure hue has lightness 0.5, white 1 and black 0, so the weights add up to the lightness.
    // Half hue and half black give 0.25; the range there is 0.5, and the saturation 0.5 / 0.5 = 1.
    const double lightness = std::clamp(chroma / 2 + WeightOf(ToQt(corners[2]), point, OnCircle(0, 0)), 0.0, 1.0);
    // Black and white have no saturation; the corners are single-precision, so "nearly" has to do.
    const double range = ChromaRange(lightness);
    const double saturation = range > 1e-4 ? std::clamp(chroma / range, 0.0, 1.0) : hsl.Y;
    Edit({hsl.X, Rounded(saturation), Rounded(lightness)});
}

void CustomColorPickerWheel::Edit(Vector3 value) {
    if (value == hsl)
        return;
    // Stored before the signal, because listeners read the new value through HslColor().
    SetHslColor(value);
    Q_EMIT ValueEdited();
}

QColor CustomColorPickerWheel::ForDisplay(Vector4 color) const {
    const Vector4 shown = useLinearColorSpace ? ColorHelperCore::ColorScRgbToSrgb(color) : color;
    return QColor::fromRgba(ColorHelperCore::HdrColorToColor(shown).ToArgb());
}

void CustomColorPickerWheel::PaintRing(QPainter& painter) const {
    constexpr int intervals = 36;
    QConicalGradient hues(OnCircle(0, 0), 0);
    // Stops every 10 degrees, with the same red at both ends, so that the ring closes without a
    // seam.
    for (int stop = 0; stop <= intervals; ++stop)
        hues.setColorAt(1.0 * stop / intervals, ForDisplay(PureHue(1.0 * stop / intervals)));
    // A pen is centred on its path: with radii of 84 and 72, a circle at 78 drawn 12 wide fills
    // the ring exactly.
    const double middle = (OuterRadius() + InnerRadius()) / 2;
    painter.setPen(QPen(hues, OuterRadius() - InnerRadius()));
    painter.drawEllipse(OnCircle(0, 0), middle, middle);
}

// The three corner colours mix linearly, so the triangle is the sum of two gradients from black: one to the hue, one to
// white. They are added up aside, so that the edges are smoothed only once.
void CustomColorPickerWheel::PaintTriangle(QPainter& painter) const {
    const auto corners = Corners();
    const auto towards = [&](int corner, const QColor& color) {
        QLinearGradient ramp(ToQt((corners[(corner + 1) % 3] + corners[(corner + 2) % 3]) / 2), ToQt(corners[corner]));
        ramp.setStops({{0, Qt::black}, {1, color}});
        return ramp;
    };
    QImage mixture(size(), QImage::Format_RGB32);
    QPainter mixer(&mixture);
    // A new QImage has undefined pixels, so this opaque fill must cover all of it before the mode
    // changes to adding.
    mixer.fillRect(rect(), towards(0, ForDisplay(PureHue(hsl.X))));
    mixer.setCompositionMode(QPainter::CompositionMode_Plus);
    mixer.fillRect(rect(), towards(2, Qt::white));
    mixer.end();

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Theme::Colors(*this).FieldBorder);
    // The image is as large as the widget and a brush starts at its origin, so the mixture falls
    // in place without an offset.
    painter.setBrush(mixture);
    painter.drawPolygon(QPolygonF({ToQt(corners[0]), ToQt(corners[1]), ToQt(corners[2])}));
    // The same painter goes on to PaintMarkers, whose circle must stay hollow.
    painter.setBrush(Qt::NoBrush);
}

void CustomColorPickerWheel::PaintMarkers(QPainter& painter) const {
    painter.setPen(
        QPen(ContrastTo({1, hsl.X, 1, 0.5}), Theme::HasVisibleFocus(*this) ? 4 : 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(OnCircle(hsl.X, InnerRadius()), OnCircle(hsl.X, OuterRadius()));

    const auto corners = Corners();
    const double lightness = std::clamp(hsl.Z, 0.0f, 1.0f);
    // The reverse of PickSaturationAndLightness: saturation and lightness of 0.5 give weights of
    // 0.5 for the hue, 0.25 for white and the remaining 0.25 for black.
    const double chroma = std::clamp(hsl.Y, 0.0f, 1.0f) * ChromaRange(lightness);
    const double white = lightness - chroma / 2;
    painter.setPen(QPen(ContrastTo({1, hsl.X, hsl.Y, hsl.Z}), 1.5));
    painter.drawEllipse(ToQt(corners[0] * chroma + corners[1] * (1 - chroma - white) + corners[2] * white), 4, 4);
}

void CustomColorPickerWheel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintRing(painter);
    PaintTriangle(painter);
    PaintMarkers(painter);
}

} // namespace Vistaloom
