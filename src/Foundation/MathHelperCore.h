// Small numeric helpers. Pure functions that compute in double precision; rounding takes halves to the even number.
#pragma once

#include "Platform/Geometry.h"

#include <array>
#include <optional>
#include <span>

namespace Vistaloom {

struct ClosestRightAngleRotationResult {
    /// 0, 90, 180 or 270.
    int Rotation = 0;
    bool IsExact = false;

    bool operator==(const ClosestRightAngleRotationResult&) const = default;
};

namespace MathHelperCore {

inline constexpr float DefaultSingleTolerance = 0.0001F;
inline constexpr double DefaultDoubleTolerance = 1e-8;

/// The tolerance is relative, so zero equals nothing but zero.
bool AreNumbersEqualUpToTolerance(float a, float b, float tolerance);
bool AreNumbersEqualUpToTolerance(double a, double b, double tolerance);

constexpr Point ScalePointNonUniform(Point point, Point scale) {
    return {point.X * scale.X, point.Y * scale.Y};
}
constexpr double GetDotProduct(Point a, Point b) {
    return double{a.X} * b.X + double{a.Y} * b.Y;
}
double GetVectorNorm(Point vector);

bool RectContainsRect(Rect outer, Rect inner, double tolerance);
/// Whether the rectangle has no area.
bool IsEmptyRect(Rect rect);
/// Moves each coordinate onto an edge that is within reach; the right and bottom edges win.
Point SnapPointToRect(Point point, Rect rect, double snapDistance);
/// Clockwise from the top left.
std::array<Point, 4> GetRectCorners(Rect rect);

Rect ZeroRectIfEmpty(Rect rect);
/// All zeros when the two do not touch.
Rect IntersectRects(Rect a, Rect b);
Rect UnionNonEmptyRects(Rect a, Rect b);
Rect UnionManyRects(std::span<const Rect> rects);
/// These round the edges, not the size.
Rect RoundRectBounds(Rect rect);
Rect RoundToLargerRectBounds(Rect rect);
Rect ScaleRect(Rect rect, double scale);
/// The smallest rectangle that holds the points; all zeros when there are none.
Rect GetBounds(std::span<const Point> points);
/// The bounds of the transformed corners.
Rect TransformRect(Rect rect, const Matrix3x2& transform);

/// Into [0, 360) and into [-180, 180].
double RotationInDegreesTo360Range(double angle);
double RotationInDegreesToSymmetricRange(double angle);
ClosestRightAngleRotationResult GetClosestRightAngleRotation(double rotation);
bool IsRightAngleRotation(double rotation);

/// A small ratio X:Y for the number, such as 16:9, or number:1 when there is none.
Point DoubleToRatio(double number, bool roundIfWithinTolerance);

} // namespace MathHelperCore
} // namespace Vistaloom
