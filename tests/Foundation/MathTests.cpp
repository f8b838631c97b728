/*
 * Checks the numeric helpers from plain rectangles up to fitting rectangles into convex polygons.
 * Most cases use numbers small enough to work out by hand, and many sit exactly on a boundary: a
 * tie in rounding, a shared edge, a line through a corner. The polygon tests share a square and a
 * diamond of the same extent. Results that pass through longer calculations are compared with a
 * tolerance, the others exactly.
 */
#include "Foundation/MathHelperCore.h"
#include "Foundation/MathHelperDisplay.h"
#include "Foundation/MathHelperGeometry.h"
#include "Foundation/MediaMathHelper.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace MathHelperCore;
using namespace MathHelperGeometry;

const auto Square = GetRectCorners({0, 0, 100, 100});
// A point is inside when its horizontal and vertical distances from (50, 50) add up to at most 50,
// which gives the expected rectangles below.
constexpr std::array Diamond = {Point(50, 0), Point(100, 50), Point(50, 100), Point(0, 50)};

// Each rectangle must contain the other within 1e-3, which bounds the difference at all four
// edges. A missing result fails with a message instead of being dereferenced.
testing::AssertionResult IsNear(std::optional<Rect> actual, Rect expected) {
    if (!actual)
        return testing::AssertionFailure() << "no rectangle";
    if (RectContainsRect(*actual, expected, 1e-3) && RectContainsRect(expected, *actual, 1e-3))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual->X << ", " << actual->Y << ", " << actual->Width << ", "
                                       << actual->Height;
}

TEST(CoreMath, ToleranceIsRelative) {
    EXPECT_TRUE(AreNumbersEqualUpToTolerance(0.0, 0.0, 0.0));
    EXPECT_TRUE(AreNumbersEqualUpToTolerance(1.0, 1.000000001, 1e-8));
    // The tolerance scales with the numbers compared, so next to zero even 1e-12 is a complete
    // difference.
    EXPECT_FALSE(AreNumbersEqualUpToTolerance(0.0, 1e-12, 1e-8));
    EXPECT_FALSE(AreNumbersEqualUpToTolerance(NAN, NAN, 1.0F));
}

TEST(CoreMath, RectangleArithmetic) {
    const Rect box(0, 0, 10, 10);
    // Touching edges still give a rectangle, here without width, while the gap in the next case
    // gives the default one.
    EXPECT_EQ(IntersectRects(box, {10, 2, 5, 5}), Rect(10, 2, 0, 5));
    EXPECT_EQ(IntersectRects(box, {11, 2, 5, 5}), Rect());
    EXPECT_EQ(UnionNonEmptyRects({50, 5, 0, 10}, box), box);
    // The empty rectangle is skipped, but the one without size at (20, 5) still stretches the
    // union to x = 20 and y = 5.
    EXPECT_EQ(UnionManyRects(std::array{Rect(1, 1, 1, 1), Rect::Empty(), Rect(20, 5, 0, 0)}), Rect(1, 1, 19, 4));
    // Edges are rounded, with halves going to the even number: 0.5 and 2.5 become 0 and 2, 1.5 and
    // 3.5 become 2 and 4.
    EXPECT_EQ(RoundRectBounds({0.5, 1.5, 2, 2}), Rect(0, 2, 2, 2));
    EXPECT_EQ(RoundToLargerRectBounds({0.2, 0.2, 1, 1}), Rect(0, 0, 2, 2));
    // Both vertical edges, at 0 and 1, are within 2 of the point, and the right one wins. No
    // horizontal edge is that near to 9.
    EXPECT_EQ(SnapPointToRect({0, 9}, {0, 0, 1, 20}, 2), Point(1, 9));
}

TEST(CoreMath, Transforms) {
    const auto turn = Matrix3x2::CreateRotationDegrees(90, {1, 1});
    EXPECT_EQ(TransformRect({1, 1, 4, 2}, turn), Rect(-1, 1, 2, 4));

    const auto scale = Matrix3x2::CreateScale(2, 3);
    for (const double degrees : {0.0, 30.0, 90.0, 200.0}) {
        const auto rotation = Matrix3x2::CreateRotationDegrees(degrees, {7, 9});
        Matrix3x2 inverse;
        // The scale applies first and the rotation second, so the inverse has to undo both in the
        // opposite order.
        ASSERT_TRUE((scale * rotation).Invert(inverse));
        EXPECT_LT(GetVectorNorm((scale * rotation * inverse).Transform({4, 5}) - Point(4, 5)), 1e-4);
    }
}

TEST(CoreMath, RotationsAndRatios) {
    // Adding 360 to so small a negative number gives exactly 360 in floating point, which must
    // still come out as 0.
    EXPECT_EQ(RotationInDegreesTo360Range(-1e-20), 0);
    for (const auto& [angle, expected] : {std::pair(540, 180), {-540, -180}, {190, -170}})
        EXPECT_EQ(RotationInDegreesToSymmetricRange(angle), expected);

    // Ties go to the even multiple of 90: 135 is 1.5 quarter turns and 225 is 2.5, and both become
    // 180.
    const std::pair<double, ClosestRightAngleRotationResult> rotations[] = {{89.9999995, {90, true}},
                                                                            {-90, {270, true}},
                                                                            {135, {180, false}},
                                                                            {225, {180, false}},
                                                                            {359.9999999, {0, false}}};
    for (const auto& [angle, expected] : rotations)
        EXPECT_EQ(GetClosestRightAngleRotation(angle), expected) << angle;

    // The sign stays on the first number, and a value without a simple ratio, such as 1.23, is
    // returned over 1.
    const std::pair<double, Point> ratios[] = {
        {1.7777777, {16, 9}}, {-1.5, {-3, 2}}, {2.0000001, {2, 1}}, {1.23, {1.23, 1}}};
    for (const auto& [number, expected] : ratios)
        EXPECT_EQ(DoubleToRatio(number, true), expected) << number;
}

TEST(DisplayMath, SnapsAndDerivesSizes) {
    // 10.3 view pixels are 15.45 display pixels; these round to 15, which is 10 view pixels again.
    EXPECT_EQ(MathHelperDisplay::RoundViewPixelsForDisplay(10.3, 1.5), 10);
    // Rounding the edges 0.4 and 0.8 gives a width of 1, whereas the next case rounds the width
    // 0.4 itself and gets 0.
    EXPECT_EQ(MathHelperDisplay::RoundViewRectBoundsForDisplay({0.4, 0, 0.4, 1}, 1), Rect(0, 0, 1, 1));
    EXPECT_EQ(MathHelperDisplay::RoundViewRectForDisplay({0.5, 1.5, 0.4, 1}, 1), Rect(0, 2, 0, 1));

    using MediaMathHelper::ComputeThumbnailDimensions;
    // A zero asks for that side to be derived: 256 * 4000 / 3000 is 341.33, cut to 341. A very
    // flat picture still keeps one pixel.
    EXPECT_EQ(ComputeThumbnailDimensions(0, 256, 4000, 3000), (PixelSize{341, 256}));
    EXPECT_EQ(ComputeThumbnailDimensions(256, 0, 0, 3000), (PixelSize{256, 0}));
    EXPECT_EQ(ComputeThumbnailDimensions(256, 0, 40000, 1), (PixelSize{256, 1}));
}

TEST(PolygonMath, InsideHoldsForEitherWinding) {
    auto reversed = Diamond;
    std::ranges::reverse(reversed);
    for (const auto& polygon : {Diamond, reversed}) {
        EXPECT_TRUE(IsPointInsideConvexPolygon({25, 25}, polygon, 0));
        // The point lies on an edge, so it counts as inside until a margin is required.
        EXPECT_FALSE(IsPointInsideConvexPolygon({25, 25}, polygon, 0.01));
        EXPECT_FALSE(IsPointInsideConvexPolygon({10, 10}, polygon, 0));
        EXPECT_EQ(FitPointToConvexPolygon({10, 10}, polygon), Point(25, 25));
        EXPECT_EQ(FitPointToConvexPolygon({50, -30}, polygon), Point(50, 0));
    }
}

TEST(PolygonMath, LinesCrossOnceAtAVertex) {
    // The lines cross at (1, 0), a quarter of the way along the first and three quarters along the
    // second. Parallel lines have no answer.
    EXPECT_EQ(IntersectLinesFraction({{0, 0}, {4, 0}}, {{1, -3}, {1, 1}}), Point(0.25, 0.75));
    EXPECT_FALSE(IntersectLinesFraction({{0, 0}, {4, 0}}, {{0, 1}, {9, 1}}));
    // The line leaves through two corners, each shared by two edges, yet each crossing is reported
    // once.
    EXPECT_EQ(IntersectLineWithPolygonFractions({{50, 50}, {75, 75}}, Square, 1e-6), (std::vector{-2.0, 2.0}));
}

TEST(PolygonMath, RectanglesAreScaledToFit) {
    using enum FitRectMethod;
    const Rect small(40, 40, 20, 20);
    EXPECT_TRUE(IsNear(FitRectToConvexPolygon({0, 0, 100, 100}, Diamond, {}, PreserveRatio, false), {25, 25, 50, 50}));
    EXPECT_EQ(FitRectToConvexPolygon(small, Diamond, {}, PreserveRatio, false), small);
    // Half the height is 10, which leaves 40 to either side of the centre and so a width of 80.
    // Growth happens only because the last argument is true.
    EXPECT_TRUE(IsNear(FitRectToConvexPolygon(small, Diamond, {}, AdjustWidth, true), {10, 40, 80, 20}));
    EXPECT_TRUE(IsNear(FitRectCornerToConvexPolygon({50, 50, 80, 20}, Square, 2, false), {50, 50, 50, 20}));
    EXPECT_FALSE(FitRectToConvexPolygon({50, 40, 0, 20}, Diamond, {}, AdjustWidth, true));
    // Corners are numbered from 0 to 3, so 4 has no answer.
    EXPECT_FALSE(FitRectCornerToConvexPolygon(small, Diamond, 4, true));
}

TEST(PolygonMath, RectanglesAreMovedToFit) {
    // At 10 to either side of the centre the diamond begins at y = 10, so the rectangle moves down
    // by 15.
    EXPECT_TRUE(IsNear(MoveRectToFitConvexPolygon({40, -5, 20, 20}, Diamond), {40, 10, 20, 20}));
    EXPECT_TRUE(IsNear(MoveRectToFitConvexPolygon({90, 30, 20, 20}, Square), {80, 30, 20, 20}));
    EXPECT_TRUE(IsNear(MoveRectToFitConvexPolygon({80, 30, 20, 20}, Square), {80, 30, 20, 20}));

    std::mt19937 random(1);
    std::uniform_real_distribution place(0.0, 80.0);
    int answered = 0;
    for (int i = 0; i < 500; ++i) {
        if (const auto moved = MoveRectToFitConvexPolygon({place(random), place(random), 20, 15}, Diamond)) {
            ++answered;
            EXPECT_TRUE(IsRectInsideConvexPolygon(*moved, Diamond, -1e-4)) << i;
        }
    }
    // No answer is acceptable for some places, but without this count a function that never
    // answered would pass.
    EXPECT_GT(answered, 250);
}

TEST(PolygonMath, ADrawnLineIsLevelledByTheSmallerTurn) {
    // The direction from the first point to the second is 135 degrees, but a turn of 45 levels the
    // line just as well.
    EXPECT_NEAR(ComputeRotationToHorizontal({10, 0}, {0, 10}).value(), 45, 1e-9);
    EXPECT_EQ(ComputeRotationToHorizontal({0, 0}, {0, 10}), 90);
    EXPECT_FALSE(ComputeRotationToHorizontal({1, 1}, {1, 1}));
}

} // namespace
} // namespace Vistaloom
