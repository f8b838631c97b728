/*
 * Checks the layout arithmetic without any window: scales that fit or fill, pan limits,
 * conversions between view and image, rounding to device pixels and the zoom a picture opens with.
 * A geometry is a plain value whose With functions return changed copies, so most tests vary one
 * shared photo. Translation is measured from the centred position, which is why the pan limits of
 * an unclipped picture lie evenly around zero. Most expected values can be worked out by hand from
 * the sizes given.
 */
#include "MediaLayout/DrawingLayout.h"
#include "MediaLayout/MediaLayoutSettingsHelper.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace MediaLayoutHelper;

// Wider than high in a square container, so width decides the fit (1000 / 4000) and height the
// fill (1000 / 3000).
const LayoutGeometry photo{.OriginalImageSize = {4000, 3000}, .ContainerSize = {1000, 1000}};

void ExpectNear(Point actual, Point expected, double tolerance = 0.01) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

TEST(MediaLayout, FitAndFillFollowRotationRatioAndClip) {
    EXPECT_EQ(GetRotatedImageSize({4000, 3000}, {.Rotation = 90}), Size(3000, 4000));
    // At 45° the bounding box is (4000 + 3000) x 0.7071 wide.
    EXPECT_NEAR(GetRotatedImageSize({4000, 3000}, {.Rotation = 45}).Width, 4949.7, 0.1);
    EXPECT_EQ(GetFitScale(photo), 0.25);
    EXPECT_NEAR(GetFillScale(photo), 1 / 3.0, 1e-6);
    LayoutGeometry layout = photo;
    // The ratio widens the area to 6000 x 3000 and does not cut it to 4000 x 2000, so the fit is
    // 1000 / 6000.
    layout.VisibleAreaRatio = 2;
    EXPECT_NEAR(GetFitScale(layout), 1 / 6.0, 1e-6);
    layout = photo;
    // The clip is wider than the picture. By default it is cut to the picture's 4000, giving 1000
    // / 4000 across; with the flag its full 8000 counts. Vertically it is 1000 / 500 = 2 either
    // way.
    layout.VisibleAreaClip = Rect(0, 0, 8000, 500);
    EXPECT_EQ(GetStretchScale(layout), Point(0.25, 2));
    EXPECT_EQ(GetStretchScale(layout, true), Point(0.125, 2));
}

TEST(MediaLayout, NothingWithoutAnAreaGivesANaN) {
    LayoutGeometry emptyClip = photo, noContainer = photo;
    emptyClip.VisibleAreaClip = Rect();
    noContainer.ContainerSize = {};
    for (const LayoutGeometry& layout : {LayoutGeometry{}, emptyClip, noContainer, photo.WithScale(0)}) {
        EXPECT_TRUE(std::isfinite(GetFillScale(layout)));
        const auto drawing = GetDrawingLayoutProperties(layout, {});
        // One NaN or infinity makes the whole sum non-finite, so a single check covers all three
        // terms.
        EXPECT_TRUE(std::isfinite(drawing.Translation.X + drawing.DrawingOffset.X + drawing.Scale.X));
        EXPECT_EQ(drawing.RoundedVisibleAreaViewDrawing.Width, 0);
    }
}

TEST(MediaLayout, PanningStopsAtTheEdgesOfTheImageOrItsClip) {
    LayoutGeometry layout = photo.WithScale(0.5);
    // At 0.5 the picture is 2000 x 1500, which leaves 500 and 250 to pan on either side.
    EXPECT_EQ(GetMinimumTranslation(layout), Point(-500, -250));
    EXPECT_EQ(GetCorrectedTranslation({700, -10}, layout), Point(500, -10));
    EXPECT_EQ(GetViewTranslationFromImageAlignOption(ImageAlignOption::TopRight, layout), Point(-500, 250));
    // At 0.1 it is 400 x 300 and smaller than the view, so it stays centred whatever the
    // alignment.
    EXPECT_EQ(GetViewTranslationFromImageAlignOption(ImageAlignOption::TopRight, photo.WithScale(0.1)), Point());
    // Scaled, the clip is 1500 x 500. It fills the width and can move from 0 to 500, but it is
    // lower than the view and gets centred, which fixes y at 500 for both limits.
    layout.VisibleAreaClip = Rect(0, 0, 3000, 1000);
    EXPECT_EQ(GetMinimumTranslation(layout), Point(0, 500));
    EXPECT_EQ(GetMaximumTranslation(layout), Point(500, 500));
    EXPECT_EQ(GetVisibleArea(layout.WithTranslation({500, 500})), Rect(0, 0, 2000, 1000));
}

TEST(MediaLayout, ZoomingKeepsThePointUnderThePointer) {
    const LayoutGeometry before = photo.WithTranslation({40, -70});
    const Point pointer(800, 150);
    // The pointer is (300, -350) from the centre and so (260, -280) from the picture's own centre.
    // Scaled by 2.5 that is (650, -700), so the translation must become (-350, 350).
    const Point translation = GetCorrectedTranslationAfterScale(before, {2.5, 2.5}, ImageAlignOption::Center, pointer);
    ExpectNear(ViewCoordinatesToImageCoordinates(pointer, before.WithScale(2.5).WithTranslation(translation), false),
               ViewCoordinatesToImageCoordinates(pointer, before, false));
    // With no pointer given the view's centre is kept, and doubling the scale simply doubles the
    // translation.
    EXPECT_EQ(GetCorrectedTranslationAfterScale(before, {2, 2}, ImageAlignOption::Center), Point(80, -140));
}

TEST(MediaLayout, ConversionsUndoEachOther) {
    for (const CustomFlipRotation turn :
         {CustomFlipRotation{}, {CustomFlip::Horizontal, 90}, {CustomFlip::Vertical, 31}, {CustomFlip::None, -100}}) {
        LayoutGeometry layout = photo.WithScale(0.7).WithTranslation({12, 34});
        layout.FlipRotation = turn;
        // The first point counts in the picture as stored, the second in the upright box around
        // the turned picture. The conversions have to say which one they mean, and mixing them up
        // goes unnoticed only while nothing is turned.
        const Point original(123, 2500),
            rotated = GetPointInRotatedImageCoords(original, turn, photo.OriginalImageSize);
        ExpectNear(GetPointInUnrotatedImageCoords(rotated, turn, photo.OriginalImageSize), original);
        ExpectNear(ImageRectToOriginalImageRect({rotated, {}}, photo.OriginalImageSize, turn, false).Location(),
                   original);
        const Point view = OriginalImageCoordinatesToViewCoordinates(original, layout);
        ExpectNear(ViewCoordinatesToImageCoordinates(view, layout, false), rotated);
        ExpectNear(ImageCoordinatesToViewCoordinatesTransform(layout).Transform(rotated), view);

        const DrawingSurface surface{1.25};
        const Point drawn = ImageCoordinatesToViewCoordinatesCorrectedDrawing(original, true, layout, surface);
        // Drawing is rounded to device pixels, so it may lie up to one pixel off the exact point.
        // The flag tells whether the input is in stored or turned coordinates; both must land
        // together, and the way back must undo the rounding's shift.
        ExpectNear(drawn, view, 1);
        ExpectNear(ImageCoordinatesToViewCoordinatesCorrectedDrawing(rotated, false, layout, surface), drawn);
        ExpectNear(ViewCoordinatesToImageCoordinatesCorrectedDrawing(drawn, true, layout, surface), original);
    }
}

TEST(DrawingLayout, RoundsToWholeDevicePixels) {
    const LayoutGeometry layout{.OriginalImageSize = {4000, 3000},
                                .ContainerSize = {1001, 1000},
                                .Scale = {0.3128125, 0.3128125},
                                .ImagePixelsPerViewPixel = 1.25};
    const auto drawing = GetDrawingLayoutProperties(layout, {1.25});
    // Unrounded, the picture is 1251.25 x 938.44 device pixels. It is drawn as 1251 x 938, so the
    // scales become 1251 / 4000 and 938 / 3000 and differ slightly. The container is 1250 device
    // pixels high, which puts the top at (1250 - 938) / 2 = 156.
    ExpectNear(drawing.Scale, {0.31275, 0.3126667}, 1e-6);
    EXPECT_EQ(drawing.RoundedVisibleAreaViewDrawing, Rect(0, 156, 1251, 938));
    EXPECT_EQ(GetDrawingLayoutProperties(layout, {.DisableRounding = true}).Scale, layout.Scale);
    EXPECT_FALSE(drawing.PreRotationScale);

    LayoutGeometry tilted = layout;
    tilted.FlipRotation.Rotation = 30;
    // Rounding width and height apart would distort a tilted picture, so both axes must share one
    // scale here.
    const Point uniform = GetDrawingLayoutProperties(tilted, {.ScaleBeforeRotation = true}).Scale;
    EXPECT_EQ(uniform.X, uniform.Y);
}

TEST(DrawingLayout, AFitNeverOverflowsAndAFillLeavesNoGap) {
    // Includes extreme slivers: 10000 x 3 fitted to a width of 700 would be 0.21 pixels high, yet
    // at least one whole pixel must be drawn.
    for (const Size image : {Size(6000, 4000), Size(1013, 3001), Size(12000, 1999), Size(10000, 3), Size(4, 10000)}) {
        for (int width = 700; width < 4000; width += 37) {
            SCOPED_TRACE(testing::Message() << image.Width << " x " << image.Height << " in " << width);
            const LayoutGeometry layout{.OriginalImageSize = image, .ContainerSize = Size(width, 1081)};
            const auto fit = GetDrawingLayoutProperties(layout.WithScale(GetFitScale(layout)), {});
            // The 0.01 allows for floating-point error, not for an overflowing pixel.
            EXPECT_LE(fit.DrawingScale.X * image.Width, width + 0.01);
            EXPECT_LE(fit.DrawingScale.Y * image.Height, 1081.01);
            EXPECT_GE(std::min(fit.RoundedVisibleAreaViewDrawing.Width, fit.RoundedVisibleAreaViewDrawing.Height), 1);
            const auto fill = GetDrawingLayoutProperties(layout.WithScale(GetFillScale(layout)), {});
            EXPECT_EQ(fill.RoundedVisibleAreaViewDrawing, Rect(0, 0, width, 1081));
        }
    }
}

TEST(DrawingLayout, AFittedSliverSpansTheView) {
    // The fit scale of 0.1 leaves a height of 0.3, which is raised to 1 and centred at (801 - 1) /
    // 2 = 400.
    const LayoutGeometry layout{.OriginalImageSize = {10000, 3}, .ContainerSize = {1000, 801}};
    EXPECT_EQ(GetDrawingLayoutProperties(layout.WithScale(GetFitScale(layout)), {}).RoundedVisibleAreaViewDrawing,
              Rect(0, 400, 1000, 1));
}

TEST(InitialZoom, FollowsTheOption) {
    using Initial = InitialImageZoomOption;
    using enum ImageZoomOption;
    // The container is 1000 x 500. Where fit and one-to-one are equal, Fit is reported. The
    // automatic choice fills when that is twice the fit scale (0.5 against 0.25) and fits when it
    // would be eight times (1 against 0.125). The cap lowers a fill of 2.5 to 1.5 but leaves
    // Custom and OneToOne alone. A negative percentage, or a picture without height, falls back to
    // a scale of 1.
    const struct {
        Initial Option;
        Size Image;
        std::optional<double> Percent, Cap;
        ZoomResult Expected;
    } cases[] = {
        {Initial::MinOfOneToOneFit, {400, 200}, {}, {}, {OneToOne, 1}},
        {Initial::MinOfOneToOneFit, {1000, 200}, {}, {}, {Fit, 1}},
        {Initial::FillOrFitAuto, {4000, 1000}, {}, {}, {Fill, 0.5}},
        {Initial::FillOrFitAuto, {1000, 4000}, {}, {}, {Fit, 0.125}},
        {Initial::FillOrFitAuto, {500, 500}, {}, {}, {Fill, 2}},
        {Initial::FillOrFitAuto, {500, 0}, {}, {}, {Fit, 1}},
        {Initial::Custom, {400, 200}, 250, 1, {Custom, 2.5}},
        {Initial::Custom, {400, 200}, -5, {}, {Custom, 1}},
        {Initial::Fill, {400, 200}, {}, 1.5, {Fill, 1.5}},
        {Initial::OneToOne, {400, 200}, {}, 0.5, {OneToOne, 1}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(
            MediaLayoutSettingsHelper::GetZoomFromInitialZoomOption(
                test.Option, test.Percent, test.Cap, {.OriginalImageSize = test.Image, .ContainerSize = {1000, 500}}),
            test.Expected)
            << "case " << &test - cases;
}

} // namespace
} // namespace Vistaloom
