/*
 * Computes rectangles by their edges and affine matrices by their six terms, rounding to float
 * when the result is built. Union and intersection handle Empty() first, because its infinite
 * fields would not come out of the edge arithmetic as Empty() again.
 */
#include "Platform/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vistaloom {
namespace {

Matrix3x2 MakeMatrix(double m11, double m12, double m21, double m22, double m31, double m32) {
    return {static_cast<float>(m11), static_cast<float>(m12), static_cast<float>(m21),
            static_cast<float>(m22), static_cast<float>(m31), static_cast<float>(m32)};
}

Rect FromEdges(double left, double top, double right, double bottom) {
    // The clamp matters because IsEmpty() takes any negative width for Empty().
    return {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
}

} // namespace

Rect Rect::FromPoints(Point a, Point b) {
    return FromEdges(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

Rect Rect::Intersected(Rect other) const {
    // Strict comparisons let touching rectangles through: spans 0 to 10 and 10 to 20 meet in a
    // rectangle at 10 of width 0, which is not Empty().
    if (IsEmpty() || other.IsEmpty() || Left() > other.Right() || other.Left() > Right() || Top() > other.Bottom() ||
        other.Top() > Bottom())
        return Empty();
    return FromEdges(std::max(X, other.X), std::max(Y, other.Y), std::min(Right(), other.Right()),
                     std::min(Bottom(), other.Bottom()));
}

Rect Rect::United(Rect other) const {
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    return FromEdges(std::min(X, other.X), std::min(Y, other.Y), std::max(Right(), other.Right()),
                     std::max(Bottom(), other.Bottom()));
}

Matrix3x2 Matrix3x2::CreateTranslation(double x, double y) {
    return MakeMatrix(1, 0, 0, 1, x, y);
}

Matrix3x2 Matrix3x2::CreateScale(double x, double y, Point center) {
    // The translation keeps the centre in place: with x = 2 and center.X = 10 it is -10, and 10 *
    // 2 - 10 is 10 again.
    return MakeMatrix(x, 0, 0, y, center.X * (1 - x), center.Y * (1 - y));
}

Matrix3x2 Matrix3x2::CreateRotationDegrees(double degrees, Point center) {
    // The remainder lies within -180 to 180 and is exact, so many full turns cost no precision in
    // the sine and cosine.
    const double radians = std::remainder(degrees, 360) * std::numbers::pi / 180;
    double sine = std::sin(radians);
    double cosine = std::cos(radians);
    // Pi is not exact in a double, so the cosine of 90 degrees comes out as a tiny nonzero number;
    // rounding gives true 0, 1 or -1 for multiples of 90.
    if (std::fmod(degrees, 90) == 0) {
        sine = std::nearbyint(sine);
        cosine = std::nearbyint(cosine);
    }
    return MakeMatrix(cosine, sine, -sine, cosine, center.X * (1 - cosine) + center.Y * sine,
                      center.Y * (1 - cosine) - center.X * sine);
}

bool Matrix3x2::Invert(Matrix3x2& inverse) const {
    const double d = Determinant();
    // Refuses a determinant that is zero, subnormal, infinite or NaN, before anything is divided
    // by it or written.
    if (!std::isnormal(d))
        return false;
    inverse = MakeMatrix(M22 / d, -M12 / d, -M21 / d, M11 / d, (double{M21} * M32 - double{M31} * M22) / d,
                         (double{M31} * M12 - double{M11} * M32) / d);
    return true;
}

Matrix3x2 operator*(const Matrix3x2& first, const Matrix3x2& second) {
    // Only the third row adds the second translation. Scaling by 2 and then moving by 5 gives M31
    // = 5, so 3 becomes 11; the other way round M31 is 10 and 3 becomes 16.
    const auto x = [&](double a, double b) { return a * second.M11 + b * second.M21; };
    const auto y = [&](double a, double b) { return a * second.M12 + b * second.M22; };
    return MakeMatrix(x(first.M11, first.M12), y(first.M11, first.M12), x(first.M21, first.M22),
                      y(first.M21, first.M22), x(first.M31, first.M32) + second.M31,
                      y(first.M31, first.M32) + second.M32);
}

} // namespace Vistaloom
