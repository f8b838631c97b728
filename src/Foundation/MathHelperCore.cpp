/*
 * Compares numbers within a tolerance, combines and rounds rectangles, brings angles into a range
 * and turns numbers into ratios. The functions keep no state and build on one another:
 * TransformRect takes corners from GetRectCorners and hands them to GetBounds, and the right-angle
 * tests start from RotationInDegreesTo360Range. An all-zero Rect() and the special Rect::Empty()
 * are different values here, and ZeroRectIfEmpty turns the second into the first.
 */
#include "Foundation/MathHelperCore.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom::MathHelperCore {
namespace {

// In degrees.
constexpr double RightAngleEpsilon = 1e-6;
constexpr double RatioEpsilon = 1e-6;

// Divides the number of smaller size by the larger, so the order of the arguments does not matter:
// 99 and 100 differ by 0.01. Two zeros are caught first, so the divisor is not zero. NaN equals
// nothing.
template <class Float>
bool AreRelativelyEqual(Float a, Float b, Float tolerance) {
    if (a == b)
        return true;
    const Float ratio = std::abs(a) > std::abs(b) ? b / a : a / b;
    return tolerance >= std::abs(1 - ratio);
}

} // namespace

bool AreNumbersEqualUpToTolerance(float a, float b, float tolerance) {
    return AreRelativelyEqual(a, b, tolerance);
}

bool AreNumbersEqualUpToTolerance(double a, double b, double tolerance) {
    return AreRelativelyEqual(a, b, tolerance);
}

double GetVectorNorm(Point vector) {
    return std::sqrt(GetDotProduct(vector, vector));
}

// The inner rectangle may stick out by up to the tolerance on each side.
bool RectContainsRect(Rect outer, Rect inner, double tolerance) {
    return inner.Left() + tolerance >= outer.Left() && outer.Right() >= inner.Right() - tolerance &&
           inner.Top() + tolerance >= outer.Top() && outer.Bottom() >= inner.Bottom() - tolerance;
}

bool IsEmptyRect(Rect rect) {
    return rect.IsEmpty() || rect.Width == 0 || rect.Height == 0;
}

// The right edge is tested against what the left one gave. With edges at 0 and 4 and a
// snapDistance of 5, 1 goes to 0 and then on to 4.
Point SnapPointToRect(Point point, Rect rect, double snapDistance) {
    const auto snap = [&](double value, double edge) { return std::abs(value - edge) <= snapDistance ? edge : value; };
    return {snap(snap(point.X, rect.Left()), rect.Right()), snap(snap(point.Y, rect.Top()), rect.Bottom())};
}

std::array<Point, 4> GetRectCorners(Rect rect) {
    return {Point(rect.Left(), rect.Top()), Point(rect.Right(), rect.Top()), Point(rect.Right(), rect.Bottom()),
            Point(rect.Left(), rect.Bottom())};
}

Rect ZeroRectIfEmpty(Rect rect) {
    return rect.IsEmpty() ? Rect() : rect;
}

Rect IntersectRects(Rect a, Rect b) {
    return ZeroRectIfEmpty(a.Intersected(b));
}

Rect UnionNonEmptyRects(Rect a, Rect b) {
    if (IsEmptyRect(a))
        return b;
    return IsEmptyRect(b) ? a : a.United(b);
}

// Unlike UnionNonEmptyRects, this does not leave out rectangles without area.
Rect UnionManyRects(std::span<const Rect> rects) {
    Rect united = rects.empty() ? Rect() : Rect::Empty();
    for (const Rect& rect : rects)
        united = united.United(rect);
    return united;
}

// The size follows from the rounded edges: 0.4 to 1.6 becomes 0 to 2, with a width of 2, though
// the width of 1.2 alone would round to 1.
Rect RoundRectBounds(Rect rect) {
    const double left = std::nearbyint(rect.Left());
    const double top = std::nearbyint(rect.Top());
    return {left, top, std::nearbyint(rect.Right()) - left, std::nearbyint(rect.Bottom()) - top};
}

// Rounds outwards, so the result covers the whole rectangle.
Rect RoundToLargerRectBounds(Rect rect) {
    const double left = std::floor(rect.Left());
    const double top = std::floor(rect.Top());
    return {left, top, std::ceil(rect.Right()) - left, std::ceil(rect.Bottom()) - top};
}

// Scales about the origin, so the position moves too.
Rect ScaleRect(Rect rect, double scale) {
    return {rect.X * scale, rect.Y * scale, rect.Width * scale, rect.Height * scale};
}

Rect TransformRect(Rect rect, const Matrix3x2& transform) {
    auto corners = GetRectCorners(rect);
    for (Point& corner : corners)
        corner = transform.Transform(corner);
    return GetBounds(corners);
}

Rect GetBounds(std::span<const Point> points) {
    // minmax must not be given an empty range.
    if (points.empty())
        return {};
    const auto [left, right] = std::ranges::minmax(points, {}, &Point::X);
    const auto [top, bottom] = std::ranges::minmax(points, {}, &Point::Y);
    return Rect::FromPoints({left.X, top.Y}, {right.X, bottom.Y});
}

double RotationInDegreesTo360Range(double angle) {
    const double remainder = std::fmod(angle, 360);
    // A tiny negative angle plus 360 rounds to 360 itself.
    return remainder < 0 ? std::fmod(remainder + 360, 360) : remainder;
}

// fmod keeps the sign of the angle, so the remainder lies between -360 and 360. 270 becomes -90,
// while 180 and -180 both stay as they are.
double RotationInDegreesToSymmetricRange(double angle) {
    const double remainder = std::fmod(angle, 360);
    return std::abs(remainder) > 180 ? remainder - std::copysign(360, remainder) : remainder;
}

ClosestRightAngleRotationResult GetClosestRightAngleRotation(double rotation) {
    // NaN or infinity could not be converted to int below.
    if (!std::isfinite(rotation))
        return {};
    const double angle = RotationInDegreesTo360Range(rotation);
    // The remainder by 4 turns a full turn into 0: 350 / 90 rounds to 4, which gives 0 and not
    // 360.
    const int closest = static_cast<int>(std::nearbyint(angle / 90)) % 4 * 90;
    return {closest, std::abs(angle - closest) < RightAngleEpsilon};
}

bool IsRightAngleRotation(double rotation) {
    return GetClosestRightAngleRotation(rotation).IsExact;
}

// Looks for a fraction i / denominator that matches the part after the point. For 1.777778 that
// part is 0.777778, and i = 7 gives 7 / 9, so the result is 16:9. Rounding turns a numerator such
// as 16.000002 into 16.
Point DoubleToRatio(double number, bool roundIfWithinTolerance) {
    const auto ratioOver = [&](double denominator) {
        const double numerator = number * denominator;
        return Point(roundIfWithinTolerance ? std::nearbyint(numerator) : numerator, denominator);
    };
    const double fraction = std::abs(number - std::trunc(number));
    // Whole numbers end here, which also keeps the loop from dividing by zero.
    if (fraction <= RatioEpsilon)
        return ratioOver(1);
    for (int i = 1; i <= 10; ++i) {
        const double denominator = std::max(1.0, std::nearbyint(i / fraction));
        if (std::abs(fraction - i / denominator) <= RatioEpsilon)
            return ratioOver(denominator);
    }
    return {number, 1};
}

} // namespace Vistaloom::MathHelperCore
