// The orientation in which an image is shown: an optional mirror, then a clockwise rotation. A plain value.
#pragma once

#include "Platform/Geometry.h"

namespace Vistaloom {

enum class CustomFlip { None = 0, Horizontal = 1, Vertical = 2 };

struct CustomFlipRotation {
    CustomFlip Flip = CustomFlip::None;
    /// Degrees. Any angle, and not normalised: the operations below can give 360 and negative ones.
    double Rotation = 0;

    /// `first` followed by `second`.
    static CustomFlipRotation Combine(CustomFlipRotation first, CustomFlipRotation second);

    constexpr bool IsIdentity() const { return Flip == CustomFlip::None && Rotation == 0; }
    CustomFlipRotation GetInverse() const;
    /// This orientation followed by one more rotation, or by one more mirror.
    CustomFlipRotation GetRotated(double toRotate) const;
    CustomFlipRotation GetFlipped(CustomFlip toFlip) const;

    bool operator==(const CustomFlipRotation&) const = default;
};

namespace CustomMediaTransformHelper {

Point GetRotatedPoint(Point point, CustomFlipRotation flipRotation, Point center = {});
/// The bounds of the four moved corners.
Rect GetRotatedRect(Rect rect, CustomFlipRotation flipRotation, Point center = {});
/// The mirror and the rotation about the origin.
Matrix3x2 GetTransform(CustomFlipRotation flipRotation);

} // namespace CustomMediaTransformHelper
} // namespace Vistaloom
