/*
 * Checks histogram counting and drawing on small synthetic images whose bin contents can be worked
 * out by hand. The counting tests paint an image, pass a request through one shared wrapper and
 * compare bin fractions, the start of the bright tail and its maximum. One of them recomputes the
 * brightest value with a plain full pass as a reference. The drawing tests build results by hand,
 * paint them on a transparent image and look at which pixel columns gained any alpha.
 */
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Histograms/ImageHistogramHelper.h"
#include "Imaging/Render/PixelKernels.h"
#include "Imaging/Render/Resampler.h"
#include "Support/Frames/Frames.h"

#include <QImage>
#include <QPainter>

#include <numeric>

#include <gtest/gtest.h>

namespace Vistaloom {

using Testing::Flat;
using Testing::FrameOptions;
using Testing::MakeImage;

namespace {

ComputeHistogramResultPtr Count(const ImagePyramidPtr& image, HistogramRequest request) {
    return ImageHistogramHelper::ComputeHistogram(*image, request);
}

// The image gets an empty Color, so callers here say how its values are to be read through
// InputProfile in the request.
ImagePyramidPtr FloatImage(QSize size, const Testing::Painter& painter) {
    return MakeImage(size, painter, {.Format = PixelFormat::RgbaFloat, .Color = {}});
}

/// Half the pixels are `left`, half `right`.
Testing::Painter Halves(Testing::Samples left, Testing::Samples right) {
    // The split at x = 8 gives equal halves only for images 16 pixels wide, so callers must keep
    // that width.
    return [=](int x, int) { return x < 8 ? left : right; };
}

} // namespace

TEST(ImageHistogramHelper, CountsAtAboutFourMegapixels) {
    EXPECT_EQ(ImageHistogramHelper::CountingScale({1000, 1000}), 1);
    EXPECT_EQ(ImageHistogramHelper::CountingScale({2048, 2048}), 1);
    // Half of 4096 is 2048 on each side, which is back at the 4.19 million pixels that are still
    // counted in full.
    EXPECT_EQ(ImageHistogramHelper::CountingScale({4096, 4096}), 0.5);
    // Reaching four megapixels here would take a scale of about 1/49. The expected 1/16 still
    // leaves 6250 x 6250 pixels, so the target is not a hard cap for huge images.
    EXPECT_EQ(ImageHistogramHelper::CountingScale({100000, 100000}), 1.0 / 16);
}

TEST(ImageHistogramHelper, PutsEachChannelInItsBin) {
    struct Case {
        ImageHistogramChannel Channel;
        // Bins is the number asked for, ExpectedBins the number after limiting it to 2 through
        // 1024, and FullBin the index where every pixel must land.
        int Bins, ExpectedBins, FullBin;
    };
    // 64, 128 and 191 of 255; alpha 255.
    const auto image = MakeImage({16, 16}, Flat({64 / 255.0F, 128 / 255.0F, 191 / 255.0F, 1}));
    // Value takes the largest colour channel, here blue at 191, and leaves out the alpha of 255.
    // Asking for 1 bin gives 2, and green at 0.502 falls in the upper one. Asking for 5000 gives
    // 1024, where 64/255 of the top index 1023 is 256.8, so bin 257 is the nearest.
    for (const Case& c :
         {Case{ImageHistogramChannel::Red, 256, 256, 64}, Case{ImageHistogramChannel::Green, 256, 256, 128},
          Case{ImageHistogramChannel::Blue, 256, 256, 191}, Case{ImageHistogramChannel::Alpha, 256, 256, 255},
          Case{ImageHistogramChannel::Value, 256, 256, 191}, Case{ImageHistogramChannel::Green, 1, 2, 1},
          Case{ImageHistogramChannel::Red, 5000, 1024, 257}}) {
        SCOPED_TRACE(testing::Message() << int(c.Channel) << " in " << c.Bins);
        const auto result = Count(image, {.Channel = c.Channel, .NumberOfBins = c.Bins});
        ASSERT_TRUE(result);
        ASSERT_EQ(result->Histogram.size(), std::size_t(c.ExpectedBins));
        // Bins hold fractions of the pixel count, not counts, so a flat image puts exactly 1 in a
        // single bin.
        EXPECT_FLOAT_EQ(result->Histogram[std::size_t(c.FullBin)], 1);
        EXPECT_FLOAT_EQ(std::accumulate(result->Histogram.begin(), result->Histogram.end(), 0.0F), 1);
        EXPECT_FALSE(result->ExtendedRangeStartIndex);
    }
}

TEST(ImageHistogramHelper, ConvertsBeforeCounting) {
    // Linear 0.2159 is sRGB 0.502.
    const auto image = FloatImage({16, 16}, Flat({0.2159F, 0.2159F, 0.2159F, 1}));
    const auto linear = ColorProfile::ScRgb();
    struct Case {
        SdrImageHistogramColorSpace Space;
        int Bin;
    };
    // The input is linear, so spaces that stay linear expect 0.2159 x 255 = 55, and those with the
    // sRGB curve expect 0.502 x 255 = 128. Image keeps the values of the input profile and so
    // stays at 55.
    for (const Case& c :
         {Case{SdrImageHistogramColorSpace::Image, 55}, Case{SdrImageHistogramColorSpace::LinearGamma, 55},
          Case{SdrImageHistogramColorSpace::SrgbGamma, 128}, Case{SdrImageHistogramColorSpace::Srgb, 128},
          Case{SdrImageHistogramColorSpace::ImageNonLinearGamma, 128}, Case{SdrImageHistogramColorSpace::ScRgb, 55}}) {
        SCOPED_TRACE(int(c.Space));
        const auto result =
            Count(image, {.Channel = ImageHistogramChannel::Red, .Space = c.Space, .InputProfile = linear});
        ASSERT_TRUE(result);
        EXPECT_FLOAT_EQ(result->Histogram[std::size_t(c.Bin)], 1);
    }
}

TEST(ImageHistogramHelper, AddsATailOnlyForValuesAboveWhite) {
    struct Case {
        const char* Name;
        Testing::Samples Left, Right;
        bool IsHdr;
        // Read only when IsHdr is set, as is LastExtended; the other cases leave both at 0.
        float Max;
        float LastStandard, LastExtended;
    };
    for (const Case& c : {
             // Exactly 1 still belongs to standard bin 255. A maximum of 3 puts the pixels of 3 in
             // the last tail bin, 510. For 1.05 the reported maximum is 1.1, so those pixels land
             // about halfway along the tail and both end bins stay empty.
             Case{"white is not HDR", {1, 1, 1, 1}, {0, 0, 0, 1}, false, 0, 0.5F, 0},
             Case{"below white", {0.98F, 0.5F, 0.5F, 1}, {0, 0, 0, 1}, false, 0, 0, 0},
             Case{"white and brighter", {1, 1, 1, 1}, {3, 3, 3, 1}, true, 3, 0.5F, 0.5F},
             Case{"a little brighter", {1.05F, 1.05F, 1.05F, 1}, {0, 0, 0, 1}, true, 1.1F, 0, 0},
         }) {
        SCOPED_TRACE(c.Name);
        const auto result = Count(
            FloatImage({16, 16}, Halves(c.Left, c.Right)),
            {.Channel = ImageHistogramChannel::Value, .InputProfile = ColorProfile::ScRgb(), .IncludeHdrPart = true});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->ExtendedRangeStartIndex.has_value(), c.IsHdr);
        const auto& bins = result->Histogram;
        EXPECT_FLOAT_EQ(std::accumulate(bins.begin(), bins.end(), 0.0F), 1);
        if (!c.IsHdr) {
            ASSERT_EQ(bins.size(), 256);
            EXPECT_FLOAT_EQ(bins[255], c.LastStandard);
            // Without a tail the optional values below are not there to be dereferenced.
            continue;
        }
        // 256 standard bins are followed by 255 tail bins.
        ASSERT_EQ(bins.size(), 511);
        EXPECT_EQ(*result->ExtendedRangeStartIndex, 256);
        EXPECT_FLOAT_EQ(*result->HistogramMaxValue, c.Max);
        EXPECT_FLOAT_EQ(bins[255], c.LastStandard);
        EXPECT_FLOAT_EQ(bins[510], c.LastExtended);
        // In both bright cases one half of the image is above white, wherever in the tail it
        // falls.
        EXPECT_FLOAT_EQ(std::accumulate(bins.begin() + 256, bins.end(), 0.0F), 0.5F);
    }
    // Without asking for it, or for an integer image, there is no tail.
    const auto bright = FloatImage({16, 16}, Flat({3, 3, 3, 1}));
    EXPECT_FALSE(Count(bright, {.InputProfile = ColorProfile::ScRgb()})->ExtendedRangeStartIndex);
    // With no tail, values above white are kept in the last standard bin rather than dropped, so
    // the sum stays 1.
    EXPECT_FLOAT_EQ(Count(bright, {.InputProfile = ColorProfile::ScRgb()})->Histogram[255], 1);
    EXPECT_FALSE(Count(MakeImage({4, 4}, Flat({1, 1, 1, 1})), {.IncludeHdrPart = true})->ExtendedRangeStartIndex);
}

TEST(ImageHistogramHelper, FindsTheSameBrightestValueAsAFullConvertedPass) {
    // Bright and dim channels everywhere, the brightest red in one pixel and the brightest blue in another.
    const auto image = FloatImage({24, 20}, [](int x, int y) {
        return Testing::Samples{0.2F * float(x), 0.1F * float(y), x == 3 && y == 17 ? 5.5F : 0.3F, 1};
    });
    // At 480 pixels the image is far below the counting limit, so the full-size level is the right
    // one to compare with.
    const PixelBuffer& pixels = image->Level(0);
    const auto fullPass = [&](const ColorProfilePtr& from, const ColorProfilePtr& to) {
        const auto transform = ColorTransform::Get(from, to);
        std::vector<float> row(std::size_t(pixels.Width()) * 4);
        float peak = 0;
        for (int y = 0; y < pixels.Height(); ++y) {
            LoadPixels(ViewOf(pixels), 0, y, pixels.Width(), row.data());
            // Converts the row in place before the maximum is taken. Going from P3 to scRGB mixes
            // the channels, so the peak of the source values would not be the peak of the result.
            transform->Apply(row.data(), std::size_t(pixels.Width()), AlphaMode::Straight);
            // Steps over the fourth float, since alpha must not count as brightness.
            for (std::size_t i = 0; i < row.size(); i += 4)
                peak = std::max({peak, row[i], row[i + 1], row[i + 2]});
        }
        return peak;
    };
    struct Case {
        SdrImageHistogramColorSpace Space;
        ColorProfilePtr Input, Target;
    };
    const auto p3 = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::DisplayP3G10);
    for (const Case& c : {
             Case{SdrImageHistogramColorSpace::SrgbGamma, ColorProfile::ScRgb(),
                  ColorProfile::ScRgb()->WithSrgbCurve()},
             Case{SdrImageHistogramColorSpace::ImageNonLinearGamma, p3, p3->WithSrgbCurve()},
             Case{SdrImageHistogramColorSpace::LinearGamma, p3, p3->WithLinearCurve()},
             Case{SdrImageHistogramColorSpace::ScRgb, p3, ColorProfile::ScRgb()},
         }) {
        SCOPED_TRACE(int(c.Space));
        const auto result = Count(image, {.Channel = ImageHistogramChannel::Value,
                                          .Space = c.Space,
                                          .InputProfile = c.Input,
                                          .IncludeHdrPart = true});
        ASSERT_TRUE(result);
        ASSERT_TRUE(result->HistogramMaxValue);
        EXPECT_NEAR(*result->HistogramMaxValue, fullPass(c.Input, c.Target), 1e-4);
    }
}

TEST(ImageHistogramHelper, CountsALargeImageAtAPyramidLevel) {
    // 4200 x 1100 is 4.62 million pixels, just over the 4.19 million of a 2048 square, so this is
    // counted at a reduced size.
    const auto image = MakeImage({4200, 1100}, [](int x, int) {
        return x < 2100 ? Testing::Samples{0, 0, 0, 1} : Testing::Samples{1, 1, 1, 1};
    });
    const auto result = Count(image, {.Channel = ImageHistogramChannel::Red});
    ASSERT_TRUE(result);
    // The tolerance leaves room for columns beside the black and white edge that a smaller level
    // may blend to grey.
    EXPECT_NEAR(result->Histogram[0], 0.5, 0.01);
    EXPECT_NEAR(result->Histogram[255], 0.5, 0.01);
}

namespace {

/// The columns of the image in which anything was painted, and the highest painted row of each.
std::vector<int> PaintedColumns(const QImage& image) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                columns.push_back(x);
                // One painted pixel is enough, so each column is listed once and in rising order;
                // callers rely on this for size() and back().
                break;
            }
    return columns;
}

QImage Draw(const ComputeHistogramResult* result, bool logScale, QSize size = {200, 50}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Starting fully transparent means that any alpha found later was put there by the histogram.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ImageHistogramHelper::DrawHistogram(painter, result, logScale, QRectF(QPointF(), size), Qt::white);
    return image;
}

} // namespace

TEST(ImageHistogramHelper, DrawsNothingWithoutBinsOrRoom) {
    const ComputeHistogramResult empty;
    const ComputeHistogramResult zeros{std::vector<float>(256, 0.0F)};
    EXPECT_TRUE(PaintedColumns(Draw(nullptr, false)).empty());
    EXPECT_TRUE(PaintedColumns(Draw(&empty, false)).empty());
    // With every bin at zero there is no highest bin to scale the others by, in the logarithmic
    // scale either.
    EXPECT_TRUE(PaintedColumns(Draw(&zeros, true)).empty());
    const ComputeHistogramResult one{std::vector<float>(256, 1.0F / 256)};
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The bins are valid here, so only the zero width of the rectangle can keep the image empty.
    ImageHistogramHelper::DrawHistogram(painter, &one, false, QRectF(0, 0, 0, 10), Qt::white);
    painter.end();
    EXPECT_TRUE(PaintedColumns(image).empty());
}

TEST(ImageHistogramHelper, MergesNarrowBinsAndKeepsTheLastOnes) {
    // 511 bins over 200 pixels: the standard part takes 140 and the tail 60, with a dashed line between.
    ComputeHistogramResult result{std::vector<float>(511, 0.0F), 256, 4.2F};
    result.Histogram[255] = 0.5F; // the last standard bin, narrower than a pixel
    result.Histogram[510] = 0.5F; // the last of all
    const QImage image = Draw(&result, false);
    const auto columns = PaintedColumns(image);
    EXPECT_LE(columns.size(), 200U);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.back(), 199);
    // Column 139 is the last of the 140 that belong to the standard part, where bin 255 ends.
    EXPECT_TRUE(std::ranges::find(columns, 139) != columns.end());
    // The bottom row is checked over two neighbouring columns, because the narrow bin may fall on
    // either side of their border.
    EXPECT_GT(qAlpha(image.pixel(139, 49)) + qAlpha(image.pixel(138, 49)), 0);

    // A bin of every pixel fills the height in either scale.
    ComputeHistogramResult full{std::vector<float>(100, 0.0F)};
    // With 100 bins over 200 pixels, bin 0 covers columns 0 and 1 and must reach the top row.
    // Column 100 belongs to bin 50, which is empty and must stay bare even at the bottom in both
    // scales.
    full.Histogram[0] = 1;
    for (const bool log : {false, true}) {
        const QImage drawn = Draw(&full, log);
        EXPECT_GT(qAlpha(drawn.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(drawn.pixel(100, 49)), 0);
    }
}

TEST(ImageHistogramHelper, DrawsAnInvalidTailStartAsUniformBins) {
    // A start of 100 equals the number of bins, so no bin would be left for the tail. Drawn
    // uniformly, each bin gets one of the 100 columns; reserving room for a tail would leave
    // columns on the right unpainted.
    ComputeHistogramResult result{std::vector<float>(100, 0.01F), 100, 2.0F};
    const auto columns = PaintedColumns(Draw(&result, false, {100, 20}));
    EXPECT_EQ(columns.size(), 100U);
}

} // namespace Vistaloom
