/*
 * Checks effect masks from layer geometry down to pixels: how layers combine, soften and fill with
 * gradients, how mask bitmaps survive encoding and damaged bytes, how a click grows into a
 * selection, and how a mask's edge is outlined. The rendering tests read masks through CoverageAt,
 * the round-trip and damage tests encode the bitmap from Speckles, and two selection tests paint
 * their images from character pictures. No test depends on state left by another.
 */
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/EffectFixtures.h"
#include "Imaging/Effects/Masks/ColorToEdgeEffect.h"
#include "Imaging/Effects/Masks/EffectMaskHelper.h"
#include "Imaging/Effects/Masks/ThresholdSelectHelper.h"

#include <numbers>
#include <random>

namespace Vistaloom::Testing {
namespace {

using Layer = EffectMaskLayerData;
using namespace EffectMaskHelper;

/// Inverting black through a mask shows its coverage.
float CoverageAt(std::vector<Layer> layers, int x, int y, QSize size = {100, 100}) {
    const auto invert = Make<InvertEffectData>([&](auto& e) { e.EffectMask = MaskOf(layers); });
    // The source stays 100 x 100 whatever the size, so layer geometry is in those units while x
    // and y count pixels of the rendered output.
    return PixelAt(Render(Flat({0, 0, 0, 1}, {100, 100}), ExactOptions({invert}), size), x, y).G;
}

QImage Speckles() {
    // QImage aligns scan lines to 4 bytes, so a 301-pixel row takes 304; code that reads the
    // bitmap as one unbroken block would pick up the padding.
    QImage bitmap(301, 20, QImage::Format_Alpha8);
    // The first 200 columns hold one value per row, shared by three rows at a time, which gives
    // long runs; the rest mostly changes from pixel to pixel, which gives literals.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 301; ++x)
            bitmap.scanLine(y)[x] = x < 200 ? uchar(y / 3 * 40) : uchar(x * x * y / 7);
    return bitmap;
}

TEST(Masks, LayersCombineSourceOver) {
    Layer left = LayerOver({0, 0, 60, 100});
    Layer right = LayerOver({40, 0, 30, 50});
    // Doubling 30 x 50 makes the right layer cover x from 40 to 100 over the full height, so the
    // two overlap from 40 to 60.
    right.DataScale = {2, 2};
    left.Opacity = right.Opacity = 0.5;
    EXPECT_NEAR(CoverageAt({left, right}, 39, 0), 0.5, 1e-3);
    // Both layers count here: 0.5 + 0.5 * (1 - 0.5) = 0.75.
    EXPECT_NEAR(CoverageAt({left, right}, 40, 99), 0.75, 1e-3);
    // At a tenth of the size, pixel 9 stands for 90 to 100 of the image, where only the right
    // layer lies.
    EXPECT_NEAR(CoverageAt({left, right}, 9, 9, {10, 10}), 0.5, 1e-3);
    left.IsEnabled = false;
    EXPECT_NEAR(CoverageAt({left, right}, 39, 0), 0, 1e-3);
    // A layer without data covers nothing, whereas an empty layer list means no mask at all and
    // the effect applies in full.
    EXPECT_NEAR(CoverageAt({Layer()}, 5, 5), 0, 1e-3);
    EXPECT_NEAR(CoverageAt({}, 5, 5), 1, 1e-3);
}

TEST(Masks, FeatherSoftensTheMasksEdgeButNotTheImages) {
    Layer layer = LayerOver({0, 0, 50, 100});
    layer.FeatherRadius = 30;
    // The layer ends at the image's border here, and that side must not fade.
    EXPECT_NEAR(CoverageAt({layer}, 0, 0), 1, 0.01);
    // The expected values fit a Gaussian edge with sigma 10, a third of the radius: the pixel
    // centre 59.5 is 9.5 past the edge at 50, which leaves 0.171.
    EXPECT_NEAR(CoverageAt({layer}, 59, 50), 0.171, 0.01);
    // At quarter size the centre of pixel 14 maps to 14.5 * 4 = 58, only 8 past the edge, hence
    // 0.212. The radius has to shrink with the output for this to hold.
    EXPECT_NEAR(CoverageAt({layer}, 14, 10, {25, 25}), 0.212, 0.015);
}

TEST(Masks, Gradients) {
    Layer layer = LayerOver({0, 0, 100, 100});
    // The stops are listed in descending order on purpose: opaque at 0, transparent at 1.
    layer.FillStops = {{{0, 0, 0, 0}, 1}, {{0, 0, 0, 1}, 0}};
    layer.FillType = CustomFillType::LinearGradient;
    layer.FillLinearGradientProperties = {{0, 20.5}, {0, 60.5}};
    EXPECT_NEAR(CoverageAt({layer}, 7, 0), 1, 1e-3);
    // The centre of row 30 is 30.5, a quarter of the way from 20.5 to 60.5, so 0.75 remains; row 0
    // lies before the start and takes the first stop's full coverage.
    EXPECT_NEAR(CoverageAt({layer}, 7, 30), 0.75, 1e-3);

    layer.FillType = CustomFillType::RadialGradient;
    layer.FillRadialGradientProperties = {{50.5, 50.5}, {20, 0}, 40, 10, std::numbers::pi_v<float> / 2};
    // The quarter turn applies to the origin offset too: (20, 0) becomes (0, 20), so the gradient
    // starts at (50.5, 70.5).
    EXPECT_NEAR(CoverageAt({layer}, 50, 70), 1, 1e-3);
    // From the origin at y = 70.5 the ray upwards meets the ellipse at 10.5, 60 away; this pixel
    // is 30 along it, hence 0.5.
    EXPECT_NEAR(CoverageAt({layer}, 50, 40), 0.5, 1e-3);
    // The radius of 10 now runs along x, and 11 from the centre is outside.
    EXPECT_NEAR(CoverageAt({layer}, 61, 50), 0, 1e-3);
}

TEST(Masks, AnyGeometryGivesAFinitePicture) {
    for (const float n : {0.0F, -1.0F, 1e-38F, 3e38F, -3e38F, INFINITY, NAN}) {
        // One layer per kind of field, so a bad value in one cannot hide behind another's.
        std::vector<Layer> layers(6, LayerOver({0, 0, 9, 9}));
        layers[0].DataOffset = {n, n};
        layers[1].DataScale = {n, n};
        layers[2].FeatherRadius = layers[3].Opacity = n;
        layers[4].FillStops = layers[5].FillStops = {{{n, n, n, n}, n}, {{0, 0, 0, 1}, 1}};
        layers[4].FillType = CustomFillType::LinearGradient;
        layers[4].FillLinearGradientProperties = {{n, 0}, {0, n}};
        layers[5].FillType = CustomFillType::RadialGradient;
        layers[5].FillRadialGradientProperties = {{n, n}, {n, n}, n, n, n};
        // NaN fails both comparisons, so the range check also rejects a picture that is not
        // finite.
        EXPECT_THAT(CoverageAt(layers, 3, 3), testing::AllOf(testing::Ge(0), testing::Le(1.001))) << n;
    }
}

TEST(MaskCoding, RoundTripsInEveryFormat) {
    const QImage bitmap = Speckles();
    for (const int format : {0, 1, 2, 3}) {
        // The quotient and remainder of 0 to 3 pair each of two compression types with each of two
        // GPU types. The rectangle reaches past the bitmap, so it is cut to 299 columns and its
        // left edge rounds down to 2.
        const auto encoded = EncodeEffectMaskData(bitmap, {2.5, 3, 400, 10}, EffectMaskCompressionType(format / 2),
                                                  EffectMaskGpuCompressionType(format % 2));
        EXPECT_EQ(encoded.DataOffset, Vector2(2, 3));
        // The offset places the mask in the destination: at (-4, 1) its first four columns fall
        // off the left and the top row stays empty. The 295 columns left do not fill 310, so the
        // last 15 are zero.
        EXPECT_EQ(DecodeEffectMaskData(encoded, encoded.Data, {-4, 1}, {310, 9}),
                  bitmap.copy(2, 3, 299, 10).copy(4, -1, 310, 9));
    }
    EXPECT_EQ(EncodeEffectMaskData(bitmap, {}).DataType, EffectMaskDataType::None);
}

TEST(MaskCoding, ReadsTheDocumentedFormat) {
    const EffectMaskEncoding encoding{
        EffectMaskDataType::BitmapA8, {}, EffectMaskGpuCompressionType::CustomRLE, 6, {51, 2}};
    // 51 x 2 gives 102 values, so the run of 100 crosses from the first row into the second: rows
    // follow each other without padding.
    std::vector<std::uint8_t> expected(100, 0xFF);
    expected.insert(expected.end(), {0x10, 0x20});
    EXPECT_EQ(DecodePixels(encoding, QByteArray::fromHex("c901ff041020")), expected);
}

TEST(MaskCoding, RefusesWhatTheBytesDoNotBearOut) {
    using Encoded = EncodeEffectMaskDataResult;
    // Each entry spoils one property of an otherwise valid result, so a refusal can be traced to
    // that property.
    const std::function<void(Encoded&)> faults[] = {
        [](Encoded& e) { e.DataDimensions = {20000, 20000}; },
        [](Encoded& e) { e.DataDimensions = {1e9, 1e9}; },
        [](Encoded& e) { e.DataDimensions.Y = 19; },
        [](Encoded& e) { e.DataDimensions.X = NAN; },
        [](Encoded& e) { e.UncompressedDataSize = 0xFFFFFFFF; },
        [](Encoded& e) { --e.UncompressedDataSize; },
        [](Encoded& e) { e.Data.chop(5); },
        [](Encoded& e) { e.DataOffset.X = 3e38F; },
        [](Encoded& e) { e.CompressionType = EffectMaskCompressionType(7); },
    };
    for (const auto& fault : faults) {
        auto encoded = EncodeEffectMaskData(Speckles(), {0, 0, 301, 20});
        fault(encoded);
        EXPECT_THROW(DecodeEffectMaskData(encoded, encoded.Data, encoded.DataOffset, {9, 9}), InvalidMaskData);
    }

    // The fixed seed makes a failure repeatable. Without compression the changed byte reaches the
    // pixel decoder directly; it must then either yield all 6020 pixels or throw InvalidMaskData,
    // and any other exception fails the test.
    std::mt19937 random(1);
    for (int i = 0; i < 300; ++i) {
        auto encoded = EncodeEffectMaskData(Speckles(), {0, 0, 301, 20}, EffectMaskCompressionType::None);
        encoded.Data[random() % encoded.Data.size()] = char(random());
        try {
            EXPECT_EQ(DecodePixels(encoded, encoded.Data).size(), 301U * 20);
        } catch (const InvalidMaskData&) {
        }
    }
}

TEST(ThresholdSelection, FillsWhatIsConnected) {
    // A cup, whose arms join only at the bottom, and a speck that touches it only at a corner.
    const std::string_view picture = "......"
                                     ".#.#.."
                                     ".#.#.."
                                     ".###.."
                                     "....#.";
    QImage image(6, 5, QImage::Format_RGB32);
    // The reds differ by one per row, 201 to 204, so the fill has to accept small differences.
    for (int i = 0; i < 30; ++i)
        image.setPixel(i % 6, i / 6, picture[i] == '#' ? qRgb(200 + i / 6, 0, 0) : qRgb(0, 0, 0));
    // The click falls in pixel (1, 1), the top of the left arm; the result is cropped to the cup,
    // and its offset says where that crop sits in the image.
    const auto result = ThresholdSelectHelper::CreateThresholdAlphaMask(image, {1.7, 1.2}, {});
    EXPECT_EQ(result.Offset, Vector2(1, 1));
    EXPECT_EQ(result.UsedBounds, Rect(0, 0, 3, 3));
    // Bitmap pixel (2, 0) is image pixel (3, 1), the right arm, reachable only by going down and
    // round; (1, 0) is the gap between the arms.
    EXPECT_EQ(qAlpha(result.Bitmap.pixel(2, 0)), 255);
    EXPECT_EQ(qAlpha(result.Bitmap.pixel(1, 0)), 0);
}

TEST(ThresholdSelection, LeavesAlikePixelsThatAreNotJoined) {
    // A ring round a pixel of its colour: the pixel lies within the ring's bounds but is not reached.
    const std::string_view picture = "#####"
                                     "#...#"
                                     "#.#.#"
                                     "#...#"
                                     "#####";
    QImage image(5, 5, QImage::Format_RGB32);
    for (int i = 0; i < 25; ++i)
        image.setPixel(i % 5, i / 5, picture[i] == '#' ? qRgb(30, 90, 200) : qRgb(250, 250, 250));
    for (const auto channel : {ThresholdAlphaMaskChannel::RgbAll, ThresholdAlphaMaskChannel::Hue}) {
        const auto result = ThresholdSelectHelper::CreateThresholdAlphaMask(image, {0, 0}, {channel});
        ASSERT_EQ(result.Bitmap.size(), QSize(5, 5));
        // Index 12 is the centre pixel (2, 2), which matches in colour but must stay clear.
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(qAlpha(result.Bitmap.pixel(i % 5, i / 5)), picture[i] == '#' && i != 12 ? 255 : 0) << i;
    }
}

TEST(ThresholdSelection, ComparesTheChosenChannel) {
    using enum ThresholdAlphaMaskChannel;
    // Each neighbour resembles the clicked pixel in just the listed channels.
    const std::pair<QRgb, std::set<ThresholdAlphaMaskChannel>> cases[] = {
        {qRgba(200, 100, 102, 100), {RgbAll, Red, Green, Blue, Hue, SaturationHsl, SaturationHsv, Lightness, Value}},
        {qRgb(100, 200, 100), {Blue, Alpha, SaturationHsl, SaturationHsv, Lightness, Value}},
        {qRgb(100, 50, 50), {Alpha, Hue, SaturationHsv}},
        {qRgb(200, 0, 100), {Red, Blue, Alpha, Value}},
    };
    // The first neighbour's hue is about 358.8 degrees against 0 for the clicked pixel, so they
    // are alike only if hue is compared around the circle.
    for (const auto& [neighbour, alike] : cases) {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgb(200, 100, 100));
        image.setPixel(1, 0, neighbour);
        // The click at (-2, 9) is outside the 2 x 1 image and must still select from it. A width
        // of 2 means the neighbour joined, 1 that it did not.
        for (const auto& [channel, name] : EnumNames(Red))
            EXPECT_EQ(ThresholdSelectHelper::CreateThresholdAlphaMask(image, {-2, 9}, {channel}).Bitmap.width(),
                      alike.contains(channel) ? 2 : 1)
                << name;
    }
}

TEST(MaskOutline, IsOnePixelWideAndInside) {
    QImage square(4, 4, QImage::Format_Alpha8);
    square.fill(200);
    // The copy adds an empty border of one pixel, which puts the square at 1 to 4. Its edge comes
    // out in full red although the mask is only 200.
    const QImage outline = ColorToEdgeEffect{Qt::red}.Draw(square.copy(-1, -1, 6, 6));
    EXPECT_EQ(outline.pixel(1, 2), qRgb(255, 0, 0));
    EXPECT_EQ(outline.pixel(2, 2), 0U);
    EXPECT_EQ(outline.pixel(0, 2), 0U);
}

TEST(MaskOutline, HasItsCompanionJustInsideInTheContrastingGrey) {
    QImage square(6, 6, QImage::Format_Alpha8);
    square.fill(200);
    const QColor red(255, 0, 0, 0x99);
    // With a border of two the square spans 2 to 7, so along row 4 the outline is at 2, its
    // companion at 3, and 4 is clear again.
    const QImage outline =
        ColorToEdgeEffect{red, ColorToEdgeEffect::CompanionOf(red)}.Draw(square.copy(-2, -2, 10, 10));
    const QRgb white = qPremultiply(qRgba(255, 255, 255, 0x99));
    EXPECT_EQ(outline.pixel(1, 4), 0U);
    EXPECT_EQ(outline.pixel(2, 4), qPremultiply(red.rgba()));
    EXPECT_EQ(outline.pixel(3, 4), white);
    EXPECT_EQ(outline.pixel(4, 4), 0U);
    EXPECT_EQ(outline.pixel(2, 2), qPremultiply(red.rgba()));
    EXPECT_EQ(outline.pixel(3, 3), white);
    for (const auto& [color, companion] : {std::pair{QColor(Qt::yellow), QColor(Qt::black)},
                                           {QColor(Qt::white), QColor(Qt::black)},
                                           {QColor(Qt::blue), QColor(Qt::white)},
                                           {QColor(Qt::black), QColor(Qt::white)}})
        EXPECT_EQ(ColorToEdgeEffect::CompanionOf(color), companion) << color.name().toStdString();
}

} // namespace

} // namespace Vistaloom::Testing
