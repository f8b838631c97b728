/*
 * Does arithmetic on orientations made of an optional mirror followed by a rotation in degrees,
 * and applies them to points and rectangles. The order matters: GetRotatedPoint mirrors first and
 * then turns, and the combining methods rewrite each result into that same form. The rectangle and
 * matrix helpers both build on GetRotatedPoint, so they follow the same convention.
 */
#include "MediaLayout/CustomFlipRotation.h"

#include "Foundation/MathHelperCore.h"
#include "Foundation/MathHelperGeometry.h"

#include <cmath>
#include <numbers>

namespace Vistaloom {

CustomFlipRotation CustomFlipRotation::Combine(CustomFlipRotation first, CustomFlipRotation second) {
    return first.GetFlipped(second.Flip).GetRotated(second.Rotation);
}

CustomFlipRotation CustomFlipRotation::GetInverse() const {
    // A mirror followed by a rotation is another mirror, and undoes itself.
    return Flip == CustomFlip::None ? CustomFlipRotation{Flip, 360 - Rotation} : *this;
}

// Takes off one full turn at most: 270 + 180 = 450 becomes 90. A negative sum is left negative.
CustomFlipRotation CustomFlipRotation::GetRotated(double toRotate) const {
    const double sum = Rotation + toRotate;
    return {Flip, sum >= 360 ? sum - 360 : sum};
}

CustomFlipRotation CustomFlipRotation::GetFlipped(CustomFlip toFlip) const {
    if (toFlip == CustomFlip::None)
        return *this;
    // Moving a mirror in front of a rotation reverses the turn: a turn of 90 followed by a
    // horizontal flip equals the flip followed by 270.
    if (Flip == CustomFlip::None)
        return {toFlip, 360 - Rotation};
    // The mirror moves to the front in the same way and cancels its equal, leaving just the
    // reversed turn.
    if (Flip == toFlip)
        return {CustomFlip::None, 360 - Rotation};
    // Two different mirrors make a half turn.
    const double rotation = 180 - Rotation;
    // For example, a horizontal flip with 270, then flipped vertically, gives 180 - 270 = -90 and
    // so 270.
    return {CustomFlip::None, rotation < 0 ? rotation + 360 : rotation};
}

namespace CustomMediaTransformHelper {

Point GetRotatedPoint(Point point, CustomFlipRotation flipRotation, Point center) {
    const double x = (double{point.X} - center.X) * (flipRotation.Flip == CustomFlip::Horizontal ? -1 : 1);
    const double y = (double{point.Y} - center.Y) * (flipRotation.Flip == CustomFlip::Vertical ? -1 : 1);
    const double angle = flipRotation.Rotation * std::numbers::pi / 180;
    double sine = std::sin(angle), cosine = std::cos(angle);
    // Sizes are compared exactly, so a right angle must not leave a remainder of 1e-13.
    if (std::fmod(flipRotation.Rotation, 90) == 0) {
        sine = std::nearbyint(sine);
        cosine = std::nearbyint(cosine);
    }
    return {cosine * x - sine * y + center.X, sine * x + cosine * y + center.Y};
}

// Gives the upright bounds of the turned corners: 100 by 50 becomes 50 by 100 at 90 degrees, and
// about 106 by 106 at 45.
Rect GetRotatedRect(Rect rect, CustomFlipRotation flipRotation, Point center) {
    auto corners = MathHelperCore::GetRectCorners(rect);
    for (Point& corner : corners)
        corner = GetRotatedPoint(corner, flipRotation, center);
    return MathHelperGeometry::GetConvexPolygonBounds(corners);
}

Matrix3x2 GetTransform(CustomFlipRotation flipRotation) {
    // The images of the two unit vectors form the matrix rows.
    const Point xAxis = GetRotatedPoint({1, 0}, flipRotation), yAxis = GetRotatedPoint({0, 1}, flipRotation);
    return {xAxis.X, xAxis.Y, yAxis.X, yAxis.Y};
}

} // namespace CustomMediaTransformHelper
} // namespace Vistaloom
