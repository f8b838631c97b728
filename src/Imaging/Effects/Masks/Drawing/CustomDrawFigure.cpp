/*
 * Copies figures, tells whether a Bezier path is closed, and converts between an ellipse's radii
 * and rotation and the ends of its axes. Closedness is not stored but found by comparing the last
 * segment's end with the start, so an edit that moves one must move the other. The two axis
 * setters share one rotation, so setting either end also turns the other.
 */
#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"

#include "Foundation/MathHelperCore.h"

#include <cmath>
#include <numbers>

namespace Vistaloom {

std::unique_ptr<CustomDrawFigure> CustomDrawFigure::Clone() const {
    // The base holds no data, so a new object is a full copy.
    return std::make_unique<CustomDrawFigure>();
}

bool CustomDrawFigure::ArePointsEffectivelyEqual(Vector2 point1, Vector2 point2) {
    constexpr float tolerance = MathHelperCore::DefaultSingleTolerance;
    return MathHelperCore::AreNumbersEqualUpToTolerance(point1.X, point2.X, tolerance) &&
           MathHelperCore::AreNumbersEqualUpToTolerance(point1.Y, point2.Y, tolerance);
}

bool CustomDrawBezierFigure::IsFinalSegmentClosing() const {
    // A figure without segments is open.
    return !Segments.empty() && WillNewGivenSegmentBeClosing(Segments.back());
}

bool CustomDrawBezierFigure::WillNewGivenSegmentBeClosing(const CustomDrawBezierSegment& givenSegment) const {
    return ArePointsEffectivelyEqual(givenSegment.End, Start);
}

std::unique_ptr<CustomDrawFigure> CustomDrawBezierFigure::Clone() const {
    return CloneBezier();
}

std::unique_ptr<CustomDrawBezierFigure> CustomDrawBezierFigure::CloneBezier() const {
    return std::make_unique<CustomDrawBezierFigure>(*this);
}

std::unique_ptr<CustomDrawFigure> CustomDrawRectangleFigure::Clone() const {
    return std::make_unique<CustomDrawRectangleFigure>(*this);
}

namespace {

Vector2 Rotated(Vector2 vector, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    return {vector.X * cosine - vector.Y * sine, vector.X * sine + vector.Y * cosine};
}

} // namespace

Vector2 CustomDrawEllipseFigure::Axis1End() const {
    return Center + Rotated({RadiusX, 0}, Rotation);
}

Vector2 CustomDrawEllipseFigure::Axis2End() const {
    return Center + Rotated({0, RadiusY}, Rotation);
}

void CustomDrawEllipseFigure::SetAxis1End(Vector2 point) {
    const Vector2 offset = point - Center;
    // A point on the centre gives rotation 0 and radius 0.
    Rotation = static_cast<float>(std::atan2(double{offset.Y}, double{offset.X}));
    RadiusX = static_cast<float>(MathHelperCore::GetVectorNorm(offset));
}

void CustomDrawEllipseFigure::SetAxis2End(Vector2 point) {
    const Vector2 offset = point - Center;
    double angle = std::atan2(double{offset.Y}, double{offset.X}) - std::numbers::pi / 2;
    // The second axis stands a quarter turn ahead of the rotation, and taking that off can leave
    // the range of atan2. An offset of (-1, -1) has the angle -3/4 pi, which becomes -5/4 pi and
    // is brought back to 3/4 pi.
    if (angle <= -std::numbers::pi)
        angle += 2 * std::numbers::pi;
    Rotation = static_cast<float>(angle);
    RadiusY = static_cast<float>(MathHelperCore::GetVectorNorm(offset));
}

std::unique_ptr<CustomDrawFigure> CustomDrawEllipseFigure::Clone() const {
    return std::make_unique<CustomDrawEllipseFigure>(*this);
}

} // namespace Vistaloom
