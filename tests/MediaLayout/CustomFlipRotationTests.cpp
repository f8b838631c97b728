/*
 * Pins down the arithmetic of flips and rotations and how they map to photo orientations, bitmap
 * rotations and text. The flip comes first and the clockwise turn second, with y pointing down.
 * Most checks move a sample point both ways and compare where it lands, so they hold whichever of
 * several equal forms a function returns.
 */
#include "MediaLayout/MediaPropertiesHelper.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using enum CustomFlip;
using CustomMediaTransformHelper::GetRotatedPoint;
using namespace MediaPropertiesHelper;

TEST(CustomFlipRotation, CombiningAndInvertingAgreeWithMovingAPoint) {
    // Includes angles that are not right angles and a negative one. The sample point has unequal
    // coordinates off both axes, so a swapped or missing flip shows.
    const CustomFlipRotation all[] = {{None, 0},         {None, 90},     {None, 33},     {Horizontal, 0},
                                      {Horizontal, 200}, {Vertical, 90}, {Vertical, -12}};
    const Point point(3, 7);
    const auto expectNear = [](Point a, Point b) { EXPECT_LT(std::hypot(a.X - b.X, a.Y - b.Y), 1e-4); };
    for (const auto first : all) {
        expectNear(GetRotatedPoint(GetRotatedPoint(point, first), first.GetInverse()), point);
        expectNear(CustomMediaTransformHelper::GetTransform(first).Transform(point), GetRotatedPoint(point, first));
        // Combine takes the step done first as its first argument; all 49 pairs are tried, since
        // the order matters once a flip is involved.
        for (const auto second : all)
            expectNear(GetRotatedPoint(point, CustomFlipRotation::Combine(first, second)),
                       GetRotatedPoint(GetRotatedPoint(point, first), second));
    }
}

TEST(CustomFlipRotation, RightAnglesAreExactAndClockwise) {
    // Compared exactly, though a cosine computed for 90° is not quite zero in floating point.
    EXPECT_EQ(GetRotatedPoint({10, 0}, {None, 90}), Point(0, 10));
    // The flip gives (-10, 0) and the turn then (0, -10). Turning first would end at (0, 10).
    EXPECT_EQ(GetRotatedPoint({10, 0}, {Horizontal, 90}), Point(0, -10));
    EXPECT_EQ(CustomMediaTransformHelper::GetRotatedRect({0, 0, 4, 2}, {None, 90}), Rect(-2, 0, 2, 4));
}

TEST(CustomFlipRotation, AnglesAreNotNormalised) {
    EXPECT_EQ(CustomFlipRotation{}.GetInverse().Rotation, 360);
    EXPECT_EQ(CustomFlipRotation{}.GetRotated(-90).Rotation, -90);
    // 270 + 90 stays 360 and still counts as identity, so test with IsIdentity() and not against
    // 0.
    EXPECT_TRUE((CustomFlipRotation{None, 270}.GetRotated(90).IsIdentity()));
    // Flips along both axes equal a half turn, and the later flip reverses the 200: 180 - 200 =
    // -20, given as 340.
    EXPECT_EQ((CustomFlipRotation{Horizontal, 200}.GetFlipped(Vertical)), (CustomFlipRotation{None, 340}));
}

TEST(MediaPropertiesHelper, EveryRightAngleHasTheOrientationThatMovesPointsAlike) {
    for (const CustomFlip flip : {None, Horizontal, Vertical})
        for (const double angle : {-90, 0, 90, 180, 270, 360})
            EXPECT_EQ(GetRotatedPoint({3, 7}, GetCustomFlipRotation(GetPhotoOrientation({flip, angle}))),
                      GetRotatedPoint({3, 7}, {flip, angle}));
    // The orientation's number runs against the clockwise angle, so 90 becomes Rotate270.
    EXPECT_EQ(GetPhotoOrientation({None, 90}), PhotoOrientation::Rotate270);
    // The flip takes (3, 7) to (-3, 7) and the turn to (7, 3), which is the swap of x and y.
    EXPECT_EQ(GetPhotoOrientation({Horizontal, 270}), PhotoOrientation::Transpose);
    // No orientation exists for 45°, so the flip alone is kept.
    EXPECT_EQ(GetPhotoOrientation({Horizontal, 45}), PhotoOrientation::FlipHorizontal);
    EXPECT_EQ(GetPhotoOrientationFromRaw(9), PhotoOrientation::Unspecified);
    EXPECT_EQ(GetOrientedDimensions(PhotoOrientation::Rotate90, 4000, 3000), (PixelSize{3000, 4000}));
    EXPECT_EQ(GetBitmapRotation(-90), BitmapRotation::Clockwise270Degrees);
    EXPECT_FALSE(GetBitmapRotation(359.99995));
    EXPECT_EQ(GetRotation(BitmapRotation::Clockwise270Degrees), 270);
    EXPECT_EQ(GetRotation(BitmapRotation(7)), 0);
}

TEST(MediaPropertiesHelper, DescribesAnOrientation) {
    // The flag decides whether the text begins with a capital.
    EXPECT_EQ(GetCustomFlipRotationText({Horizontal, 90}, true), "Flip horizontal then rotate 90° clockwise");
    EXPECT_EQ(GetCustomFlipRotationText({None, 12.5}, false), "rotate 12.5° clockwise");
    EXPECT_EQ(GetCustomFlipRotationText({}, true), "");
}

} // namespace
} // namespace Vistaloom
