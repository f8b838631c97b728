// The geometry values of the whole program. They hold 32-bit floats, as the stored files do, and compare exactly.
// Constructors take doubles and round once, so arithmetic can be written in double precision without casts.
#pragma once

#include <cstdint>
#include <limits>

namespace Vistaloom {

struct Point {
    float X = 0;
    float Y = 0;

    constexpr Point() = default;
    constexpr Point(double x, double y) : X(static_cast<float>(x)), Y(static_cast<float>(y)) {}

    bool operator==(const Point&) const = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.X - b.X, a.Y - b.Y}; }
    friend constexpr Point operator-(Point a) { return {-a.X, -a.Y}; }
    friend constexpr Point operator*(Point a, double scale) { return {a.X * scale, a.Y * scale}; }
    friend constexpr Point operator/(Point a, double scale) { return {a.X / scale, a.Y / scale}; }
};

using Vector2 = Point;

struct Size {
    float Width = 0;
    float Height = 0;

    constexpr Size() = default;
    constexpr Size(double width, double height)
        : Width(static_cast<float>(width)), Height(static_cast<float>(height)) {}

    bool operator==(const Size&) const = default;
};

struct Rect {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height)
        : X(static_cast<float>(x)),
          Y(static_cast<float>(y)),
          Width(static_cast<float>(width)),
          Height(static_cast<float>(height)) {}
    constexpr Rect(Point location, Size size) : Rect(location.X, location.Y, size.Width, size.Height) {}

    /// The rectangle that is nowhere, as opposed to one of size zero.
    static constexpr Rect Empty() { return {infinity, infinity, -infinity, -infinity}; }
    /// The smallest rectangle that holds both points.
    static Rect FromPoints(Point a, Point b);

    /// True for Empty() only. MathHelperCore::IsEmptyRect also counts rectangles without an area.
    constexpr bool IsEmpty() const { return Width < 0; }
    constexpr double Left() const { return X; }
    constexpr double Top() const { return Y; }
    constexpr double Right() const { return IsEmpty() ? -infinity : Left() + Width; }
    constexpr double Bottom() const { return IsEmpty() ? -infinity : Top() + Height; }
    constexpr Point Location() const { return {X, Y}; }
    constexpr Point Center() const { return {X + Width * 0.5, Y + Height * 0.5}; }
    constexpr Size GetSize() const { return {Width, Height}; }

    /// The edges count as inside.
    constexpr bool Contains(Point p) const { return p.X >= X && p.X <= Right() && p.Y >= Y && p.Y <= Bottom(); }
    /// Empty() when the two do not even touch.
    [[nodiscard]] Rect Intersected(Rect other) const;
    [[nodiscard]] Rect United(Rect other) const;

    bool operator==(const Rect&) const = default;

private:
    static constexpr double infinity = std::numeric_limits<double>::infinity();
};

/// A size in whole pixels.
struct PixelSize {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;

    bool operator==(const PixelSize&) const = default;
};

struct Vector3 {
    float X = 0;
    float Y = 0;
    float Z = 0;

    bool operator==(const Vector3&) const = default;
};

/// As a colour: X is red, Y green, Z blue and W alpha, with 1 for full intensity.
struct Vector4 {
    float X = 0;
    float Y = 0;
    float Z = 0;
    float W = 0;

    bool operator==(const Vector4&) const = default;
};

/// An affine transform of row vectors, so `a * b` applies a first. The default is the identity.
struct Matrix3x2 {
    float M11 = 1;
    float M12 = 0;
    float M21 = 0;
    float M22 = 1;
    float M31 = 0;
    float M32 = 0;

    static Matrix3x2 CreateTranslation(double x, double y);
    static Matrix3x2 CreateScale(double x, double y, Point center = {});
    /// Clockwise on the screen; exact for right angles.
    static Matrix3x2 CreateRotationDegrees(double degrees, Point center = {});

    constexpr Point Transform(Point p) const { return {p.X * M11 + p.Y * M21 + M31, p.X * M12 + p.Y * M22 + M32}; }
    constexpr double Determinant() const { return double{M11} * M22 - double{M21} * M12; }
    /// False, with `inverse` untouched, when the transform flattens the plane.
    bool Invert(Matrix3x2& inverse) const;

    bool operator==(const Matrix3x2&) const = default;
};

Matrix3x2 operator*(const Matrix3x2& first, const Matrix3x2& second);

} // namespace Vistaloom
