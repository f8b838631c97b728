/*
 * Draws small synthetic images through RenderImage and checks the pixels, either against a
 * reference made in another way or against a property that the result must keep. The matrix from
 * Placed says where the picture lies and the rectangle says which part of the output is wanted, so
 * a test can vary one without the other. Cached, cancelled and threaded drawing is compared with a
 * plain drawing of the same picture. The test of the instruction sets changes state of the whole
 * process and has to put it back.
 */
#include "Imaging/Render/ImageCanvasProcessingCache.h"
#include "Imaging/Render/PixelView.h"
#include "Rendering.h"

#include <QTransform>

#include <numbers>
#include <thread>

#include <hwy/targets.h>

namespace Vistaloom::Testing {
namespace {

using Mode = CustomImageInterpolationMode;
constexpr Mode allModes[] = {Mode::NearestNeighbor,   Mode::Linear,      Mode::Cubic, Mode::HighQualityCubic,
                             Mode::MultiSampleLinear, Mode::Anisotropic, Mode::Auto};

// Whole scales at quarter turns need no blending, so the result must match Qt's own mirroring,
// scaling and turning to the last bit.
TEST(Resampling, OneToOneIsExactInEveryOrientation) {
    const auto image = MakeImage({301, 7}, Speckles);
    // This wraps the frame's memory without a copy, so the image has to outlive it. With no stride
    // given, QImage takes the rows to be 301 * 4 = 1204 bytes apart.
    const QImage original(image->Frame()->Pixels.Row(0), 301, 7, QImage::Format_ARGB32_Premultiplied);
    for (const double scale : {1.0, 3.0}) {
        for (const CustomFlip flip : {CustomFlip::None, CustomFlip::Horizontal, CustomFlip::Vertical}) {
            for (const double angle : {0, 90, 180, -90, 360}) {
                // The flip has to come before the turn: at 90 degrees the other order gives a
                // different picture.
                const QImage expected = original.mirrored(flip == CustomFlip::Horizontal, flip == CustomFlip::Vertical)
                                            .scaled(original.size() * scale)
                                            .transformed(QTransform().rotate(angle));
                // QImage::scaled repeats each pixel as a 3 by 3 block by default, which only
                // nearest neighbour is sure to match.
                const Options options{.InterpolationMode = scale == 1 ? Mode::Auto : Mode::NearestNeighbor};
                // The placement and the requested rectangle move by the same (-9, 4), so the
                // bounding box of the turned picture has to start exactly at the offset.
                EXPECT_EQ(LargestDifference(RenderImage(image, options, Placed(image, scale, {flip, angle}, {-9, 4}),
                                                        expected.rect().translated(-9, 4))
                                                .Image,
                                            expected),
                          0)
                    << scale << " " << int(flip) << " " << angle;
            }
        }
    }
}

TEST(Resampling, PiecesAndCachedTilesEqualTheWhole) {
    const auto image =
        MakeImage({700, 500}, Speckles, {.Alpha = AlphaMode::Straight, .Color = Tagged(Space::AdobeRgb)});
    // At 0.4 the picture covers 280 by 200, so this area reaches past it on all four sides and the
    // empty surroundings are compared too.
    const QRect area(-10, -10, 330, 290);
    // One cache serves all placements and modes, so a tile kept for one of them must not turn up
    // in another.
    ImageCanvasProcessingCache cache;
    int count = 0;
    for (const Matrix3x2& transform : {Placed(image, 0.4), Placed(image, 0.437, {CustomFlip::Vertical, 90}, {0.3, 0.6}),
                                       Placed(image, 7.3, {}, {-1800, -1700}), Placed(image, 0.45, {.Rotation = 17}),
                                       Placed(image, 2, {CustomFlip::Horizontal, 200}, {-500, -400})}) {
        for (int round = 0; round < 3; ++round) {
            // The count runs on through 5 placements of 3 rounds, so the 15 cases go through the 7
            // modes twice and begin a third time.
            const Options options{.InterpolationMode = allModes[count++ % std::size(allModes)]};
            const QImage whole = RenderImage(image, options, transform, area).Image;
            // The whole is drawn without the cache, and so are the pieces of round 1; rounds 0 and
            // 2 use it. Moving a piece by the area's corner turns (-10, -10) into (0, 0) of the
            // whole.
            for (const QRect piece : SplitIntoBlocks(area, {131, 97}))
                ASSERT_EQ(LargestDifference(
                              RenderImage(image, options, transform, piece, {}, round == 1 ? nullptr : &cache).Image,
                              whole.copy(piece.translated(-area.topLeft()))),
                          0)
                    << "case " << count;
        }
    }
}

TEST(Resampling, AReducedZonePlateShowsNoAliasing) {
    // The frequency rises from the corner to the limit of the pixels at the far edges.
    constexpr int side = 1000;
    const auto image =
        MakeImage({side, side},
                  [](int x, int y) {
                      // The slope of the phase along x is pi * x / side, so near x = 1000 it is pi
                      // a pixel: black and white in turn, the finest detail that pixels can hold.
                      return Samples{0.5F + 0.5F * float(std::cos(std::numbers::pi * (x * x + y * y) / (2 * side)))};
                  },
                  {.Format = PixelFormat::Gray8});
    // Gives the largest distance from mid grey in the right part of the reduced picture. At 0.4
    // the width is 400 and start is 320, which shows source column 800: its detail is twice as
    // fine as 400 columns can hold and has to average out.
    const auto strongestGhost = [&](Mode mode, double scale) {
        const QImage reduced = RenderWhole(image, {.InterpolationMode = mode}, scale);
        // From twice the finest detail that the output can hold, there should be only grey.
        const int start = int(2 * scale * reduced.width());
        int strongest = 0;
        for (int y = 2; y < reduced.height() - 2; ++y)
            for (int x = start; x < reduced.width() - 2; ++x)
                strongest = std::max(strongest, std::abs(qGreen(reduced.pixel(x, y)) - 128));
        return strongest;
    };
    for (const double scale : {0.4, 0.25, 0.18, 0.1}) {
        EXPECT_LE(strongestGhost(Mode::HighQualityCubic, scale), 4) << scale;
        EXPECT_LE(strongestGhost(Mode::Auto, scale), 8) << scale;
        // Nearest neighbour skips pixels and has to show strong ghosts, which proves that the
        // pattern can reveal aliasing at each of these scales.
        EXPECT_GT(strongestGhost(Mode::NearestNeighbor, scale), 100) << scale;
    }
}

TEST(Resampling, EveryModeDiffersAndKeepsAFlatColourToTheEdges) {
    const auto speckles = MakeImage({200, 200}, Speckles), flat = MakeImage({50, 50}, Flat({0.2F, 0.4F, 1}));
    std::vector<QImage> results;
    for (const Mode mode : allModes) {
        const QImage result = RenderWhole(speckles, {.InterpolationMode = mode}, 0.2);
        // Each mode is compared with all the earlier ones, so two modes that end up in the same
        // filter fail here.
        for (const QImage& other : results)
            EXPECT_GT(LargestDifference(result, other), 0) << int(mode);
        results.push_back(result);
        for (const double scale : {0.02, 0.3, 2.5}) {
            const QImage actual = RenderWhole(flat, {.InterpolationMode = mode}, scale);
            // The copy only takes over the size and format; fill detaches it, so the actual pixels
            // stay as drawn.
            QImage expected = actual;
            // The flat colour in bytes: 0.2 * 255 = 51 = 0x33, 0.4 * 255 = 102 = 0x66, and full
            // blue. Weights that do not add up to one at the edges would darken it.
            expected.fill(0xff3366ff);
            EXPECT_EQ(LargestDifference(actual, expected), 0) << int(mode) << " " << scale;
        }
    }
}

TEST(Resampling, TransparentEdgesHaveNoFringe) {
    // White where it can be seen, and black where it cannot.
    const Painter dots = [](int x, int y) { return (x / 9 + y / 7) % 2 ? Samples{1, 1, 1, 1} : Samples{}; };
    for (const ColorDescription& color : {ColorDescription{}, Tagged(Space::AdobeRgb)}) {
        const auto image = MakeImage({120, 120}, dots, {.Alpha = AlphaMode::Straight, .Color = color});
        for (const Matrix3x2& transform :
             {Placed(image, 0.2), Placed(image, 3.3, {}, {0.5, 0.5}), Placed(image, 0.7, {.Rotation = 25})}) {
            const QImage result = RenderImage(image, {}, transform, {0, 0, 100, 100}).Image;
            // Premultiplied white has green equal to alpha at any coverage. If the hidden black
            // were mixed in, green would fall below alpha; 1 allows for rounding.
            for (const QRgb pixel : std::span(reinterpret_cast<const QRgb*>(result.constBits()), 100 * 100))
                ASSERT_NEAR(qGreen(pixel), qAlpha(pixel), 1);
        }
    }
}

TEST(Resampling, ARotatedPictureLiesWhereItShouldWithSmoothEdges) {
    // Red holds the column and green the row, so each drawn pixel tells which source pixel it came
    // from.
    const auto ramp = MakeImage({200, 100}, [](int x, int y) { return Samples{x / 255.0F, y / 255.0F}; });
    for (const double scale : {0.4, 2.0}) {
        const Matrix3x2 transform = Placed(ramp, scale, {CustomFlip::Horizontal, 30});
        // At scale 2 the turned picture is about 446 by 373, so it fits in this rectangle; the sum
        // of the area below needs the whole of it.
        const QImage result = RenderImage(ramp, {}, transform, {0, 0, 450, 400}).Image;
        Matrix3x2 inverse;
        transform.Invert(inverse);
        double area = 0;
        int partial = 0;
        for (int y = 0; y < result.height(); ++y) {
            for (int x = 0; x < result.width(); ++x) {
                const QRgb pixel = result.pixel(x, y);
                // Alpha counts as coverage, so the sum is the area of the picture: 3200 at 0.4 and
                // 80000 at 2.
                area += qAlpha(pixel) / 255.0;
                partial += qAlpha(pixel) % 255 != 0;
                // Source pixel n has its centre at n + 0.5, hence the halves on both sides. The
                // inner rectangle keeps 5 pixels from the edges, where partial alpha would scale
                // the premultiplied colours.
                if (const Point source = inverse.Transform({x + 0.5, y + 0.5}); Rect(5, 5, 190, 90).Contains(source))
                    ASSERT_LT(std::hypot(qRed(pixel) + 0.5 - source.X, qGreen(pixel) + 0.5 - source.Y), 1.7);
            }
        }
        EXPECT_NEAR(area, 200 * 100 * scale * scale, 5);
        // The outline is 600 * scale long, and two thirds of that must be pixels neither empty nor
        // full. A jagged edge would have none.
        EXPECT_GT(partial, 400 * scale);
    }
}

TEST(Resampling, NaNAndInfinityDoNotSpread) {
    const auto image = MakeImage(
        {64, 64},
        [](int x, int y) { return x == 32 && y == 32 ? Samples{NAN, INFINITY, -INFINITY} : Samples{0.5F, 0.5F, 0.5F}; },
        {.Format = PixelFormat::RgbaFloat});
    const Options options{.AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Auto,
                          .HdrToneMappingForOutput = HdrToneMappingOption::ReinhardExtended,
                          .HdrToneMappingPrecision = HdrToneMappingPrecision::Precise};
    const QImage full = RenderWhole(image, options);
    // The broken pixel itself becomes plain limits: NaN and minus infinity give 0, plus infinity
    // gives 255.
    EXPECT_EQ(full.pixel(32, 32), qRgb(0, 255, 0));
    // Half of linear light is about 0.735 in sRGB, or 188. The direct neighbour must show it
    // unchanged.
    EXPECT_EQ(full.pixel(33, 32), qRgb(188, 188, 188));
    // The broken pixel falls into pixel (4, 4) of the reduced 8 by 8. One NaN in a weighted sum
    // makes the whole sum NaN, so it has to be kept out before the filter; the reference is a
    // corner of plain grey.
    EXPECT_LE(LargestDifference(RenderWhole(image, options, 0.125), full.copy(0, 0, 8, 8)), 2);
}

TEST(Resampling, OddGeometryIsSafe) {
    const auto sliver = MakeImage({10000, 3}, Flat({1, 1, 1})), dot = MakeImage({1, 1}, Flat({1, 1, 1}));
    const auto fitted = MediaLayoutHelper::GetTransformOptionsFromMediaLayoutProperties(
        {10000, 3}, {.ContainerSize = {100, 11}, .Scale = 0.01}, 1, 1);
    // At 0.01 the sliver is 100 wide but only 0.03 high, and it must still show as a full line in
    // the middle row.
    EXPECT_EQ(RenderImage(sliver, {}, fitted.Transform, {0, 0, 100, 11}).Image.pixel(99, 5), 0xffffffff);

    // Scales that collapse, overflow or are not numbers have no right picture. It is enough that
    // drawing ends and gives an image of the requested width.
    for (const auto& image : {sliver, dot})
        for (const double scale : {0.0, 1e-9, 1e-3, 1e4, 1e30, double(NAN)})
            for (const double angle : {0, 90, 45})
                for (const double offset : {0.0, -1e12})
                    EXPECT_EQ(
                        RenderImage(image, {}, Placed(image, scale, {.Rotation = angle}, {offset, 0}), {0, 0, 70, 70})
                            .Image.width(),
                        70);
    EXPECT_TRUE(RenderImage(dot, {}, {}, QRect()).Image.isNull());
}

TEST(Resampling, AReducedFrameIsDrawnAtItsFullSize) {
    const auto image = MakeImage({20, 10}, Speckles, {.FullSize = QSize(80, 40)});
    EXPECT_EQ(RenderThumbnail(image->Frame(), {20, 10}), RenderWhole(MakeImage({20, 10}, Speckles)));
    // The frame holds 20 by 10 pixels but stands for 80 by 40, so scale 1 must look like the plain
    // frame at scale 4.
    EXPECT_EQ(RenderWhole(image), RenderWhole(MakeImage({20, 10}, Speckles), {}, 4));
}

TEST(Resampling, EveryInstructionSetDrawsTheSamePicture) {
    for (const auto format : {PixelFormat::Gray8, PixelFormat::Bgra8, PixelFormat::Rgba16, PixelFormat::RgbaFloat}) {
        const auto render = [format](std::int64_t instructionSet) {
            // The choice has to be set before the image is made and drawn, so that all of the work
            // runs on this instruction set. 0 lifts the limit and gives the best one.
            hwy::SetSupportedTargetsForTest(instructionSet);
            const auto alpha = format == PixelFormat::Gray8 ? AlphaMode::Opaque : AlphaMode::Straight;
            const auto image = MakeImage({101, 67}, Speckles, {.Format = format, .Alpha = alpha});
            const Options options{.DisplayColorProfile = ColorProfile::LoadFromColorSpace(Space::DisplayP3G22)};
            return RenderImage(image, options, Placed(image, 0.3, {.Rotation = 10}), {0, 0, 35, 25}).Image;
        };
        const QImage best = render(0);
        // The sets may round differently, for example where a multiply and an add are fused, so 2
        // steps of 255 are allowed.
        for (const std::int64_t instructionSet : hwy::SupportedAndGeneratedTargets())
            EXPECT_LE(LargestDifference(render(instructionSet), best), 2) << hwy::TargetName(instructionSet);
    }
    // The limit holds for the whole process and would otherwise stay on for the tests that follow.
    hwy::SetSupportedTargetsForTest(0);
}

TEST(ImagePyramid, AddsAThirdAndSurvivesCancellationAndSharing) {
    const auto image = MakeImage({1201, 801}, Speckles);
    // Each level has a quarter of the pixels of the one before: 1 + 1/4 + 1/16 and so on comes to
    // 4/3, just under 1.34.
    EXPECT_LT(image->ByteCount(), image->Frame()->Pixels.ByteCount() * 1.34);
    const BasicCancellationObject cancellation;
    cancellation.Cancel();
    ImageCanvasProcessingCache cache;
    EXPECT_THROW(image->Build(cancellation.Token()), OperationCanceled);
    EXPECT_THROW(RenderImage(image, {}, {}, {0, 0, 600, 600}, cancellation.Token(), &cache), OperationCanceled);
    // The same image and cache are used again after the cancelled calls, so nothing half done may
    // have stayed in either.
    EXPECT_EQ(RenderImage(image, {}, {}, {0, 0, 600, 600}, {}, &cache).Image,
              RenderImage(image, {}, {}, {0, 0, 600, 600}).Image);

    // The reference comes from an image of its own, so the threads are the first to draw the
    // shared one at this scale. They are declared last and so are joined before the image and the
    // reference go.
    const QImage expected = RenderWhole(MakeImage({1201, 801}, Speckles), {}, 0.1);
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { EXPECT_EQ(RenderWhole(image, {}, 0.1), expected); });
}

TEST(ImageCanvasProcessingCache, StaysBoundedAndFollowsTheImage) {
    auto image = MakeImage({20000, 8}, Flat({1, 0, 0}));
    ImageCanvasProcessingCache cache;
    // These 50 strips come to 20000 * 8 * 4 = 640000 bytes, and the cache may keep less than a
    // tenth of that.
    for (int x = 0; x < 20000; x += 400)
        RenderImage(image, {}, {}, {x, 0, 400, 8}, {}, &cache);
    EXPECT_GT(cache.ByteCount(), 0U);
    EXPECT_LT(cache.ByteCount(), 2000U * 8 * 4);
    image = MakeImage({20000, 8}, Flat({0, 0, 1}));
    // This strip was the last one drawn in red and so may well still be cached. Blue shows that
    // tiles belong to their image, not just to a place.
    EXPECT_EQ(RenderImage(image, {}, {}, {19600, 0, 400, 8}, {}, &cache).Image.pixel(0, 0), qRgb(0, 0, 255));
}

} // namespace
} // namespace Vistaloom::Testing
