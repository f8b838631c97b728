#include "Foundation/MathHelperCore.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom::MathHelperCore {
namespace {

constexpr double RightAngleEpsilon = 1e-6;
constexpr double RatioEpsilon = 1e-6;

template <class Float>
bool AreRelativelyEqual(Float a, Float b, Float tolerance) {
    if (a == b)
        return true;
    const Float ratio = std::abs(a) > std::abs(b) ? b / a : a / b;
    return tolerance >= std::abs(1 - ratio);
}

/// A rectangle's extent along one axis.
struct Span {
    double Start;
    double Length;

    double End() const { return Start + Length; }
    double Center() const { return Start + Length * 0.5; }
};

Span Exclude(Span main, Span cut) {
    if (main.Center() < cut.Center())
        return {main.Start, std::max(0.0, std::min(main.Length, cut.Start - main.Start))};
    const double start = std::min(main.End(), std::max(main.Start, cut.End()));
    return {start, std::max(0.0, main.End() - start)};
}

/// The scale along one axis. The quotient of the two scales shows both on the matrix's diagonal (`own` to `other`) and
/// off it; whichever has the larger divisor is used. The determinant is their product.
float AxisScale(const Matrix3x2& m, float own, float other, float ownAcross, float otherAcross) {
    const double determinant = std::abs(m.M11 * m.M22 - m.M21 * m.M12);
    if (std::abs(other) >= std::abs(otherAcross) && std::abs(other) > 0)
        return static_cast<float>(std::sqrt(std::abs(own) * determinant / std::abs(other)));
    if (std::abs(otherAcross) > 0)
        return static_cast<float>(std::sqrt(std::abs(ownAcross) * determinant / std::abs(otherAcross)));
    return 1;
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

bool IsPointInsideRect(Point point, Rect rect, double tolerance) {
    return point.X >= rect.X - tolerance && rect.Right() + tolerance >= point.X && point.Y >= rect.Y - tolerance &&
           rect.Bottom() + tolerance >= point.Y;
}

bool RectContainsRect(Rect outer, Rect inner, double tolerance) {
    return inner.Left() + tolerance >= outer.Left() && outer.Right() >= inner.Right() - tolerance &&
           inner.Top() + tolerance >= outer.Top() && outer.Bottom() >= inner.Bottom() - tolerance;
}

bool IsEmptyRect(Rect rect) {
    return rect.IsEmpty() || rect.Width == 0 || rect.Height == 0;
}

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

Rect UnionManyRects(std::span<const Rect> rects) {
    Rect united = rects.empty() ? Rect() : Rect::Empty();
    for (const Rect& rect : rects)
        united = united.United(rect);
    return united;
}

Rect ExcludeRect(Rect mainRect, Rect toExclude, std::optional<bool> preserveWidth) {
    const Span x = Exclude({mainRect.X, mainRect.Width}, {toExclude.X, toExclude.Width});
    const Span y = Exclude({mainRect.Y, mainRect.Height}, {toExclude.Y, toExclude.Height});
    if (x.Length * mainRect.Height >= mainRect.Width * y.Length || preserveWidth == false)
        return {x.Start, mainRect.Y, x.Length, mainRect.Height};
    return {mainRect.X, y.Start, mainRect.Width, y.Length};
}

Rect RoundRectBounds(Rect rect) {
    const double left = std::nearbyint(rect.Left());
    const double top = std::nearbyint(rect.Top());
    return {left, top, std::nearbyint(rect.Right()) - left, std::nearbyint(rect.Bottom()) - top};
}

Rect RoundToLargerRectBounds(Rect rect) {
    const double left = std::floor(rect.Left());
    const double top = std::floor(rect.Top());
    return {left, top, std::ceil(rect.Right()) - left, std::ceil(rect.Bottom()) - top};
}

Rect ScaleRect(Rect rect, double scale) {
    return {rect.X * scale, rect.Y * scale, rect.Width * scale, rect.Height * scale};
}

Rect EnlargeRect(Rect rect, double thickness) {
    return {rect.X - thickness, rect.Y - thickness, std::max(0.0, rect.Width + 2 * thickness),
            std::max(0.0, rect.Height + 2 * thickness)};
}

Rect TransformRect(Rect rect, const Matrix3x2& transform) {
    auto corners = GetRectCorners(rect);
    for (Point& corner : corners)
        corner = transform.Transform(corner);
    return GetBounds(corners);
}

Rect GetBounds(std::span<const Point> points) {
    if (points.empty())
        return {};
    const auto [left, right] = std::ranges::minmax(points, {}, &Point::X);
    const auto [top, bottom] = std::ranges::minmax(points, {}, &Point::Y);
    return Rect::FromPoints({left.X, top.Y}, {right.X, bottom.Y});
}

Vector2 GetPreScaleFromTransform(const Matrix3x2& m) {
    return {AxisScale(m, m.M11, m.M22, m.M12, m.M21), AxisScale(m, m.M22, m.M11, m.M21, m.M12)};
}

Vector2 GetPostScaleFromTransform(const Matrix3x2& m) {
    return {AxisScale(m, m.M11, m.M22, m.M21, m.M12), AxisScale(m, m.M22, m.M11, m.M12, m.M21)};
}

double RotationInDegreesTo360Range(double angle) {
    const double remainder = std::fmod(angle, 360);
    // A tiny negative angle plus 360 rounds to 360 itself.
    return remainder < 0 ? std::fmod(remainder + 360, 360) : remainder;
}

double RotationInDegreesToSymmetricRange(double angle) {
    const double remainder = std::fmod(angle, 360);
    return std::abs(remainder) > 180 ? remainder - std::copysign(360, remainder) : remainder;
}

ClosestRightAngleRotationResult GetClosestRightAngleRotation(double rotation) {
    if (!std::isfinite(rotation))
        return {};
    const double angle = RotationInDegreesTo360Range(rotation);
    const int closest = static_cast<int>(std::nearbyint(angle / 90)) % 4 * 90;
    return {closest, std::abs(angle - closest) < RightAngleEpsilon};
}

bool IsRightAngleRotation(double rotation) {
    return GetClosestRightAngleRotation(rotation).IsExact;
}

Point DoubleToRatio(double number, bool roundIfWithinTolerance) {
    const auto ratioOver = [&](double denominator) {
        const double numerator = number * denominator;
        return Point(roundIfWithinTolerance ? std::nearbyint(numerator) : numerator, denominator);
    };
    const double fraction = std::abs(number - std::trunc(number));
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
