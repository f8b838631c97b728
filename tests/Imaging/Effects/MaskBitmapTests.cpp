/*
 * Checks how the bitmap of a mask layer is loaded from encoded data, grown, painted on and encoded
 * again. A bitmap lies in the image by its `Offset`, in image pixels, and its `Scale`, while its
 * `UsedBounds` count in bitmap pixels; much of what is tested is the step between the two.
 * `AlphaAt` makes that step for the checks, so they name image points and hold wherever the bitmap
 * was placed. `HalfLayer` gets its data from the real encoder, so the loading tests depend on
 * encoding too. The painting calls change the bitmap in place and return whether they changed
 * anything.
 */
#include "Imaging/Effects/Masks/EffectMaskOverlayMaskBitmapHelper.h"

#include <numbers>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using namespace EffectMaskOverlayMaskBitmapHelper;

// Field by field, so a failure tells which side is off. The comparison is exact, so expected
// values must be representable as they are.
void ExpectRect(Rect actual, Rect expected) {
    EXPECT_EQ(actual.X, expected.X);
    EXPECT_EQ(actual.Y, expected.Y);
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
}

/// The alpha at an image point, or -1 where the bitmap does not reach.
int AlphaAt(const EffectMaskBitmap& bitmap, double x, double y) {
    // Rounding down, not towards zero: a point just left of the bitmap has to give -1 and be
    // refused, not fall into column 0.
    const int px = int(std::floor((x - bitmap.Offset.X) / bitmap.Scale.X));
    const int py = int(std::floor((y - bitmap.Offset.Y) / bitmap.Scale.Y));
    if (bitmap.Bitmap.isNull() || px < 0 || py < 0 || px >= bitmap.Bitmap.width() || py >= bitmap.Bitmap.height())
        return -1;
    // Rows are reached one by one because QImage pads them to four bytes, so 50 pixels of alpha
    // take 52.
    return bitmap.Bitmap.constScanLine(py)[px];
}

// Returned as a pointer to the const base, so that `std::vector{...}` in the tests deduces the
// element type wanted for a mix of figures.
std::shared_ptr<const CustomDrawFigure> RectangleFigure(Rect rect) {
    return std::make_shared<CustomDrawRectangleFigure>(rect);
}

/// A layer of `size` at `offset`, encoded as the editor stores it, whose left half is in the mask.
EffectMaskLayerData HalfLayer(QSize size, Vector2 offset, Vector2 scale = {1, 1}) {
    QImage image(size, QImage::Format_Alpha8);
    // A new QImage has undefined contents, so the right half needs clearing too.
    image.fill(0);
    for (int y = 0; y < size.height(); ++y)
        std::fill_n(image.scanLine(y), size.width() / 2, uchar(255));
    const EncodeEffectMaskDataResult encoded =
        EffectMaskHelper::EncodeEffectMaskData(image, Rect(0, 0, size.width(), size.height()));
    EffectMaskLayerData layer;
    // Only the part that both types share is copied by this assignment; data, offset and scale
    // follow one by one.
    static_cast<EffectMaskEncoding&>(layer) = encoded;
    layer.Data = encoded.Data;
    // The encoder reports where its data starts in bitmap pixels, so that has to be scaled before
    // it is added to an offset in image pixels.
    layer.DataOffset = {offset.X + encoded.DataOffset.X * scale.X, offset.Y + encoded.DataOffset.Y * scale.Y};
    layer.DataScale = scale;
    return layer;
}

} // namespace

TEST(MaskBitmapTest, RecommendsBoundsHalfAgainAsLargeWithinTheImage) {
    // The box grows by a quarter of its size on each side, is no larger than the image, and is
    // moved inside it instead of being cut. {10, 10, 20, 20} grows by 5 all round.
    struct Case {
        Rect Used;
        // In the last case {90, 0, 20, 10} is first cut to the image, 10 by 10, and grows to 15 by
        // 15. Centred it would run from 87.5 to 102.5, so it moves left to 85, and down from -2.5
        // to 0. Used bounds wholly outside give an empty box.
        bool Shrink;
        Rect Expected;
    };
    for (const Case& c :
         {Case{{10, 10, 20, 20}, false, {5, 5, 30, 30}}, Case{{0, 0, 100, 100}, false, {0, 0, 100, 100}},
          Case{{150, 150, 20, 20}, true, {0, 0, 0, 0}}, Case{{90, 0, 20, 10}, true, {85, 0, 15, 15}}}) {
        SCOPED_TRACE(testing::Message() << c.Used.X << "," << c.Used.Y);
        ExpectRect(GetRecommendedMaskLayerBitmapBounds(c.Used, {100, 100}, c.Shrink), c.Expected);
    }
}

TEST(MaskBitmapTest, LoadsALayerWithRoomAroundItAtScaleOneAndAsItIsOtherwise) {
    const EffectMaskLayerData layer = HalfLayer({20, 20}, {10, 10});
    const EffectMaskBitmap loaded = LoadLayerBitmap(layer, layer.Data, Size(100, 100));
    // The 20 by 20 layer gets 5 pixels of room on each side, so the bitmap starts at (5, 5), and
    // the layer lies at (5, 5) within it.
    EXPECT_EQ(loaded.Bitmap.size(), QSize(30, 30));
    EXPECT_EQ(loaded.Offset, Vector2(5, 5));
    ExpectRect(loaded.UsedBounds, {5, 5, 20, 20});
    EXPECT_EQ(AlphaAt(loaded, 10, 10), 255);
    // Columns 10 to 19 are the half in the mask. This is its last column in the layer's last row,
    // and the next check takes the first column beyond it.
    EXPECT_EQ(AlphaAt(loaded, 19, 29), 255);
    EXPECT_EQ(AlphaAt(loaded, 20, 10), 0);
    // A 0 and not -1: the room around the layer belongs to the bitmap and is empty.
    EXPECT_EQ(AlphaAt(loaded, 7, 7), 0);

    // At scale 2 the same 20 pixels cover 40 image pixels, 10 to 49, and the half in the mask ends
    // at 29. No room is added.
    const EffectMaskLayerData coarse = HalfLayer({20, 20}, {10, 10}, {2, 2});
    const EffectMaskBitmap atScale = LoadLayerBitmap(coarse, coarse.Data, Size(100, 100));
    EXPECT_EQ(atScale.Bitmap.size(), QSize(20, 20));
    EXPECT_EQ(atScale.Offset, Vector2(10, 10));
    EXPECT_EQ(atScale.Scale, Vector2(2, 2));
    EXPECT_EQ(AlphaAt(atScale, 29, 49), 255);
    EXPECT_EQ(AlphaAt(atScale, 31, 49), 0);

    // Nothing to decode gives a layer without pixels; damaged or impossible layers fail alone.
    EffectMaskLayerData empty;
    EXPECT_TRUE(LoadLayerBitmap(empty, {}, Size(100, 100)).Bitmap.isNull());
    EffectMaskLayerData damaged = layer;
    // Cut in half, the data can no longer be decoded in full.
    damaged.Data = damaged.Data.left(damaged.Data.size() / 2);
    EXPECT_THROW(LoadLayerBitmap(damaged, damaged.Data, Size(100, 100)), InvalidMaskData);
    EffectMaskLayerData notFinite = layer;
    // The data itself is intact here; the placement alone has to be refused.
    notFinite.DataOffset.X = std::numeric_limits<float>::infinity();
    EXPECT_THROW(LoadLayerBitmap(notFinite, notFinite.Data, Size(100, 100)), InvalidMaskData);
}

TEST(MaskBitmapTest, GrowsOnlyWhenNewDataLiesOutsideAndKeepsEveryPixelInPlace) {
    const EffectMaskLayerData layer = HalfLayer({20, 20}, {10, 10});
    EffectMaskBitmap bitmap = LoadLayerBitmap(layer, layer.Data, Size(100, 100));
    // Shares its pixels with the bitmap. A write to either would first give it a copy of its own,
    // so equal addresses later prove that nothing was written.
    const QImage before = bitmap.Bitmap;

    // Inside the bitmap, only the used part grows.
    EnsureRoomForMaskData(bitmap, {6, 6, 4, 4}, {100, 100});
    EXPECT_EQ(bitmap.Bitmap.constBits(), before.constBits());
    ExpectRect(bitmap.UsedBounds, {1, 1, 24, 24});

    // Beyond it, a new bitmap, with the old pixels at the same image positions. The used part reaches left of and
    // above the new bitmap, so both the source and the destination are cut.
    EnsureRoomForMaskData(bitmap, {60, 60, 30, 30}, {100, 100});
    EXPECT_NE(bitmap.Bitmap.constBits(), before.constBits());
    for (const auto& [x, y, alpha] : {std::tuple{10, 10, 255}, {19, 29, 255}, {20, 10, 0}, {29, 29, 0}, {70, 70, 0}})
        EXPECT_EQ(AlphaAt(bitmap, x, y), alpha) << x << "," << y;
}

TEST(MaskBitmapTest, ResamplesOntoTheNewScaleAsItGrows) {
    // Ten pixels at scale 2 fill the image from 0 to 20.
    EffectMaskBitmap bitmap;
    bitmap.Bitmap = QImage(10, 10, QImage::Format_Alpha8);
    bitmap.Bitmap.fill(255);
    bitmap.Scale = {2, 2};
    bitmap.UsedBounds = {0, 0, 10, 10};
    // The used area now reaches from 0 to 90. Half again as much would be 135, so the new bitmap
    // takes the whole image, at scale 1.
    EnsureRoomForMaskData(bitmap, {50, 50, 40, 40}, {100, 100});
    EXPECT_EQ(bitmap.Scale, Vector2(1, 1));
    EXPECT_EQ(bitmap.Offset, Vector2(0, 0));
    EXPECT_EQ(bitmap.Bitmap.size(), QSize(100, 100));
    // The points at 18 and 22 keep clear of the edge at 20, where resampling may leave alphas in
    // between.
    for (const auto& [x, y, alpha] : {std::tuple{1, 1, 255}, {18, 18, 255}, {22, 22, 0}, {60, 60, 0}})
        EXPECT_EQ(AlphaAt(bitmap, x, y), alpha) << x << "," << y;
}

TEST(MaskBitmapTest, FillsAndInvertsTheImageArea) {
    EffectMaskBitmap bitmap;
    ASSERT_TRUE(FillAll(bitmap, {50, 40}));
    EXPECT_EQ(bitmap.Bitmap.size(), QSize(50, 40));
    EXPECT_EQ(AlphaAt(bitmap, 0, 0), 255);
    EXPECT_EQ(AlphaAt(bitmap, 49, 39), 255);

    // The first flag chooses between adding and removing, so this cuts a hole into the full mask
    // and gives the inversion two different areas to swap.
    ASSERT_TRUE(AddFigures(bitmap, std::vector{RectangleFigure({10, 10, 10, 10})}, false, {50, 40}, false));
    const QImage removed = bitmap.Bitmap;
    ASSERT_TRUE(Invert(bitmap, {50, 40}));
    EXPECT_EQ(AlphaAt(bitmap, 15, 15), 255);
    EXPECT_EQ(AlphaAt(bitmap, 5, 5), 0);
    ASSERT_TRUE(Invert(bitmap, {50, 40}));
    // Two inversions must restore each alpha exactly, as 255 - (255 - a) = a. QImage compares
    // contents here, not addresses.
    EXPECT_EQ(bitmap.Bitmap, removed);
}

TEST(MaskBitmapTest, FillsEachFigureAloneAndRemovesByItsShape) {
    EffectMaskBitmap bitmap;
    // Two overlapping rectangles: each alone, so their overlap stays in the mask.
    const std::vector figures{RectangleFigure({10, 10, 20, 20}), RectangleFigure({20, 20, 20, 20})};
    // Filled together by the even-odd rule, the two would leave a hole at (25, 25).
    ASSERT_TRUE(AddFigures(bitmap, figures, true, {100, 100}, false));
    EXPECT_EQ(AlphaAt(bitmap, 25, 25), 255);
    EXPECT_EQ(AlphaAt(bitmap, 15, 15), 255);
    EXPECT_EQ(AlphaAt(bitmap, 35, 35), 255);
    // Within the box around both figures but in neither of them, so the shapes are filled and not
    // their bounds.
    EXPECT_EQ(AlphaAt(bitmap, 35, 15), 0);

    ASSERT_TRUE(AddFigures(bitmap, std::vector{RectangleFigure({20, 20, 10, 10})}, false, {100, 100}, false));
    EXPECT_EQ(AlphaAt(bitmap, 25, 25), 0);
    EXPECT_EQ(AlphaAt(bitmap, 15, 15), 255);

    // A rotated ellipse fills what the one with its radii swapped does.
    const auto ellipse = [](float rx, float ry, float rotation) {
        auto figure = std::make_shared<CustomDrawEllipseFigure>();
        figure->Center = {50, 50}, figure->RadiusX = rx, figure->RadiusY = ry, figure->Rotation = rotation;
        return std::shared_ptr<const CustomDrawFigure>(figure);
    };
    EffectMaskBitmap turned, swapped;
    ASSERT_TRUE(
        AddFigures(turned, std::vector{ellipse(30, 10, std::numbers::pi_v<float> / 2)}, true, {100, 100}, false));
    ASSERT_TRUE(AddFigures(swapped, std::vector{ellipse(10, 30, 0)}, true, {100, 100}, false));
    // A quarter turn makes the long radius of 30 vertical: (50, 25) and (50, 75) are inside and
    // (70, 50) is outside. Without the turn it would be the other way round for these three.
    for (const auto& [x, y] : {std::pair{50, 25}, {50, 75}, {45, 50}, {70, 50}})
        EXPECT_EQ(AlphaAt(turned, x, y), AlphaAt(swapped, x, y)) << x << "," << y;

    // Nothing to draw, a figure of no area or one wholly outside the image change nothing.
    EffectMaskBitmap untouched;
    // A new Bezier figure has no segments.
    EXPECT_FALSE(AddFigures(
        untouched, std::vector{std::shared_ptr<const CustomDrawFigure>(std::make_shared<CustomDrawBezierFigure>())},
        true, {100, 100}, true));
    EXPECT_FALSE(AddFigures(untouched, std::vector{RectangleFigure({200, 200, 10, 10})}, true, {100, 100}, true));
    // Removing from a mask that has no bitmap yet is no change either.
    EXPECT_FALSE(AddFigures(untouched, std::vector{RectangleFigure({10, 10, 10, 10})}, false, {100, 100}, true));
    // The refused calls must not leave an empty bitmap behind.
    EXPECT_TRUE(untouched.Bitmap.isNull());
}

TEST(MaskBitmapTest, MapsImagePointsThroughTheLayersPlacement) {
    EffectMaskBitmap bitmap;
    bitmap.Bitmap = QImage(50, 50, QImage::Format_Alpha8);
    bitmap.Bitmap.fill(0);
    bitmap.Offset = {100, 50};
    bitmap.Scale = {2, 2};
    bitmap.UsedBounds = {0, 0, 50, 50};
    // (120 - 100) / 2 and (70 - 50) / 2 are both 10, and a side of 2 image pixels is one bitmap
    // pixel, so pixel (10, 10) alone is filled. The figure lies well inside the bitmap, which
    // therefore need not grow, and the indices below stay valid.
    ASSERT_TRUE(AddFigures(bitmap, std::vector{RectangleFigure({120, 70, 2, 2})}, true, {400, 400}, false));
    EXPECT_EQ(bitmap.Bitmap.constScanLine(10)[10], 255);
    EXPECT_EQ(bitmap.Bitmap.constScanLine(11)[11], 0);
}

TEST(MaskBitmapTest, AddsAThresholdSelectionOverTheAlphaAndRemovesItByItsComplement) {
    EffectMaskBitmap bitmap;
    ASSERT_TRUE(FillAll(bitmap, {20, 20}));
    // A mask that is partly transparent shows whether the old alpha takes part in the result; at
    // 255 or 0 some mistakes would not show.
    for (int y = 0; y < 20; ++y)
        std::fill_n(bitmap.Bitmap.scanLine(y), 20, uchar(200));
    CreateThresholdAlphaMaskResult selection;
    selection.Bitmap = QImage(4, 4, QImage::Format_Alpha8);
    selection.Bitmap.fill(0);
    selection.Bitmap.scanLine(1)[1] = 255;
    selection.Bitmap.scanLine(1)[2] = 128;
    // Pixel (1, 1) of the selection falls on image point (6, 6), and (2, 1) on (7, 6).
    selection.Offset = {5, 5};
    selection.UsedBounds = {0, 0, 4, 4};

    // A copy, so that removing and adding both start from 200.
    EffectMaskBitmap removed = bitmap;
    ASSERT_TRUE(AddThreshold(removed, selection, false, {20, 20}));
    EXPECT_EQ(AlphaAt(removed, 6, 6), 0);
    // What is left is the old alpha times the unselected share: 200 * 127 / 255 is about 99.6. The
    // tolerance of 1 allows for rounding either way.
    EXPECT_NEAR(AlphaAt(removed, 7, 6), 200 * (255 - 128) / 255.0, 1);
    // What was not selected keeps its alpha, inside the selection's box too.
    EXPECT_EQ(AlphaAt(removed, 5, 5), 200);
    EXPECT_EQ(AlphaAt(removed, 15, 15), 200);

    EffectMaskBitmap added = bitmap;
    ASSERT_TRUE(AddThreshold(added, selection, true, {20, 20}));
    EXPECT_EQ(AlphaAt(added, 6, 6), 255);
    // The selection lies over the old alpha: 128 + 99.6 is about 227.6. Simply adding would give
    // 328, and the larger of the two only 200.
    EXPECT_NEAR(AlphaAt(added, 7, 6), 128 + 200 * (255 - 128) / 255.0, 1);
    EXPECT_EQ(AlphaAt(added, 5, 5), 200);
}

TEST(MaskBitmapTest, EncodesTheUsedPartWhereItLiesInTheImage) {
    EffectMaskBitmap bitmap;
    bitmap.Bitmap = QImage(30, 30, QImage::Format_Alpha8);
    bitmap.Bitmap.fill(0);
    // The first pixel of the used part, so a shift by one pixel in either direction would lose or
    // move it.
    bitmap.Bitmap.scanLine(6)[5] = 255;
    bitmap.Offset = {40, 30};
    bitmap.Scale = {2, 2};
    bitmap.UsedBounds = {5, 6, 10, 10};
    const EncodeEffectMaskDataResultWithExtra encoded = Encode(bitmap);
    // The used part starts 5 and 6 pixels into the bitmap, each 2 image pixels wide: 40 + 5 * 2 =
    // 50 and 30 + 6 * 2 = 42. Only its 10 by 10 pixels are encoded, not the whole 30 by 30.
    EXPECT_EQ(encoded.DataOffset, Vector2(50, 42));
    EXPECT_EQ(encoded.DataScale, Vector2(2, 2));
    EXPECT_EQ(encoded.EncodedData.DataDimensions, Vector2(10, 10));

    // Read back, the pixel lies where it was.
    EffectMaskLayerData layer;
    static_cast<EffectMaskEncoding&>(layer) = encoded.EncodedData;
    layer.Data = encoded.EncodedData.Data;
    layer.DataOffset = encoded.DataOffset;
    layer.DataScale = encoded.DataScale;
    const EffectMaskBitmap loaded = LoadLayerBitmap(layer, layer.Data, Size(200, 200));
    EXPECT_EQ(AlphaAt(loaded, 50, 42), 255);
    // One bitmap pixel further right, at scale 2, so the mask must not have spread when read back.
    EXPECT_EQ(AlphaAt(loaded, 52, 42), 0);
}

} // namespace Vistaloom::Testing
