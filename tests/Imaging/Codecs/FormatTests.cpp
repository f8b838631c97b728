#include "Frames.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Color/TransferCurve.h"
#include "Platform/File.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/GridHeic.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "WorkerThreads.h"

#include <QScopeGuard>
#include <QtEndian>

#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <thread>

namespace Vistaloom::Testing {
namespace {

using namespace std::string_literals;
using B = TiffBuilder;
using testing::FloatNear;
using testing::Pointwise;

TEST(Formats, WhatOtherProgramsWriteIsDecodedByContent) {
    using enum CustomImageContainerFormat;
    const std::vector<std::tuple<std::string, QStringList, CustomImageContainerFormat, PixelFormat>> cases{
        {".bmp", {}, Bmp, PixelFormat::Bgra8},
        {".bmp", {"-pix_fmt", "rgb565le"}, Bmp, PixelFormat::Bgra8},
        {".bmp", {"-pix_fmt", "pal8"}, Bmp, PixelFormat::Bgra8},
        {".webp", {"-c:v", "libwebp"}, WebP, PixelFormat::Bgra8},
        {".tiff", {"-pix_fmt", "rgb48le", "-compression_algo", "lzw"}, Tiff, PixelFormat::Rgba16},
        {".tiff", {"-pix_fmt", "pal8"}, Tiff, PixelFormat::Bgra8},
        {".tiff", {"-pix_fmt", "yuv420p"}, Tiff, PixelFormat::Bgra8},
    };
    for (const auto& [extension, arguments, container, format] : cases) {
        SCOPED_TRACE(extension + arguments.join(' ').toStdString());
        const DecodedImage image = DecodeImage(InputOf(ConvertWithFfmpeg(TestCard({34, 22}), extension, arguments)));
        EXPECT_EQ(image.Info.ContainerFormat, container);
        EXPECT_EQ(image.Info.Size, QSize(34, 22));
        EXPECT_EQ(image.Frame->Pixels.Format(), format);
        EXPECT_EQ(image.Frame->Pixels.Alpha(), AlphaMode::Opaque);
        EXPECT_EQ(Quarters(*image.Frame), "RGBY");
    }
}

TEST(WebP, AnimatesAndScales) {
    const std::string animation = ConvertWithFfmpeg(
        TestCard({32, 32}), ".webp",
        {"-frames:v", "2", "-vf", "hflip=enable='eq(n,1)'", "-c:v", "libwebp_anim", "-lossless", "1", "-loop", "3"});
    const DecodedImage image = DecodeImage(InputOf(animation), {.FrameIndex = 1});
    EXPECT_EQ(image.Info.FrameCount, 2U);
    EXPECT_EQ(image.Info.AnimationInfo.value().LoopCount, 3U);
    EXPECT_EQ(Quarters(*image.Frame), "GRYB");

    const auto small =
        Decode(ConvertWithFfmpeg(TestCard({400, 200}), ".webp", {"-c:v", "libwebp"}), {.WantedSize = {40, 0}});
    EXPECT_TRUE(small->IsReduced());
    EXPECT_EQ(small->FullSize, QSize(400, 200));
    EXPECT_EQ(Quarters(*small), "RGBY");
}

const std::string redAndBlue = "\0\0\xFF\0\xFF\0\0\0"s;

TEST(Bmp, RunsTopDownRowsAndUnusedAlpha) {
    // A red pixel and a blue one; then, in the row above, a move past the first pixel and a run that overshoots.
    EXPECT_EQ(Quarters(*Decode(MakeBitmap({2, 2}, 8, 1, 2, redAndBlue + "\1\0\1\1\0\0\0\2\1\0\x09\0\0\1"s))), ".RRB");
    EXPECT_EQ(Quarters(*Decode(MakeBitmap({1, -2}, 32, 0, 0, redAndBlue))), "RRBB");
    EXPECT_EQ(Quarters(*Decode(MakeBitmap({1, 2}, 32, 0, 0, "\0\0\xFF\xFF\xFF\0\0\0"s))), "..RR");
}

// Every header gives a gamma of 2 and a red, green and blue; only calibrated colours are to use them, and the
// others' pixels are sRGB as they stand.
TEST(Bmp, EndPointsAndGammaCountOnlyForCalibratedColours) {
    const auto bitmap = [](std::uint32_t headerSize, const std::string& space) {
        std::vector<std::uint32_t> fields{headerSize, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0};
        fields.push_back(qFromBigEndian<std::uint32_t>(space.data()));
        // sRGB's primaries as XYZ, in fixed point with 30 fraction bits.
        for (const double share : {0.64, 0.33, 0.03, 0.3, 0.6, 0.1, 0.15, 0.06, 0.79})
            fields.push_back(static_cast<std::uint32_t>(share * (1 << 30)));
        fields.insert(fields.end(), {2 << 16, 2 << 16, 2 << 16});
        if (headerSize == 124)
            fields.insert(fields.end(), {4, 0, 0, 0});
        return "BM" + BytesOf<std::uint32_t>({0, 0, 14 + headerSize}) + BytesOf(fields) + "\x80\x40\x20\0"s;
    };
    for (const std::uint32_t headerSize : {108u, 124u}) {
        for (const std::string& space : {"sRGB", "Win ", "LINK", "MBED"}) {
            const auto frame = Decode(bitmap(headerSize, space));
            EXPECT_TRUE(frame->Color.IccProfile.isEmpty()) << headerSize << space;
            EXPECT_TRUE(!frame->Color.CodePoints || *frame->Color.CodePoints == Cicp{}) << headerSize << space;
            const auto* pixel = reinterpret_cast<const std::uint8_t*>(frame->Pixels.Row(0));
            EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{0x80, 0x40, 0x20}))
                << headerSize << space;
        }
        std::string calibrated = bitmap(headerSize, "sRGB");
        std::fill_n(calibrated.begin() + 14 + 56, 4, '\0');
        EXPECT_FALSE(Decode(calibrated)->Color.IccProfile.isEmpty()) << headerSize;
    }
}

TEST(Ico, ShowsTheLargestPictureFirstAndAppliesTheMask) {
    const std::string masked =
        MakeBitmap({2, 4}, 1, 0, 0, redAndBlue + "\x40\0\0\0\0\0\0\0"s + "\0\0\0\0\x80\0\0\0"s, false);
    const std::string large = MakePng(TestCard({16, 16}));
    const auto entry = [](std::uint32_t side, std::size_t length, std::size_t offset) {
        return BytesOf<std::uint32_t>(
            {side | side << 8, 1, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(offset)});
    };
    std::string file =
        "\0\0\1\0\2\0"s + entry(2, masked.size(), 38) + entry(16, large.size(), 38 + masked.size()) + masked + large;
    EXPECT_EQ(Quarters(*Decode(file)), "RGBY");
    EXPECT_EQ(Quarters(*Decode(file, {.FrameIndex = 1})), ".RRB");
    file[2] = 2;
    EXPECT_EQ(ReadImageInfo(InputOf(file)).FrameCount, 1U);
}

TEST(Dds, ArrayElementsAndMipLevelsAreFrames) {
    const std::string red = "\0\xF8\0\0\0\0\0\0"s, blue = "\x1F\0\0\0\0\0\0\0"s, clear = "\0\0\0\0\xFF\xFF\xFF\xFF"s;
    const std::string file = MakeDds({6, 3}, 71, red + blue + clear + blue + blue + red, 2, 2);
    const std::array expected{"RBRB", "....", "BBBB", "RRRR"};
    ASSERT_EQ(ReadImageInfo(InputOf(file)).FrameCount, expected.size());
    for (std::uint32_t index = 0; index < expected.size(); ++index) {
        const auto frame = Decode(file, {.FrameIndex = index});
        EXPECT_EQ(frame->FullSize, index % 2 ? QSize(3, 1) : QSize(6, 3));
        EXPECT_EQ(Quarters(*frame), expected[index]);
    }
}

// ImageMagick refuses all of these. The palette's colours are those of the format's definition.
TEST(Dds, PalettesAreDecodedAndPixelsOfUnknownMeaningRefused) {
    const std::string palette = "\xFF\0\0\xFF\0\0\xFF\0"s + std::string(254 * 4, '\0');
    EXPECT_EQ(Quarters(*Decode(MakeOlderDds({2, 2}, 0x20, 8, {}, palette + "\0\1\1\0"s))), "RBBR");
    EXPECT_EQ(Quarters(*Decode(MakeOlderDds({2, 2}, 0x21, 8, {}, palette + "\0\1\1\0"s))), "R..R");

    const std::string pixels(64, '\x7F');
    const std::array<std::uint32_t, 4> bytes{0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    for (const std::string& file : {
             MakeOlderDds({4, 4}, 0x80000, 32, bytes, pixels), // signed U, V, W and Q
             MakeOlderDds({4, 4}, 0x80001, 32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, pixels), // with alpha
             MakeOlderDds({4, 4}, 0x40, 16, {0xFF0000, 0xFF00, 0xFF, 0}, pixels), // masks wider than the pixel
             MakeOlderDds({4, 4}, 0x40, 12, {0xF00, 0xF0, 0xF, 0}, pixels),
             MakeOlderDds({4, 4}, 0x40, 32, {}, pixels),
             MakeDds({4, 4}, 26, pixels),
         })
        EXPECT_EQ(ErrorOf([&] { Decode(file); }), CustomMediaIOError::UnsupportedFormat);
}

// A header that gives its surface fewer bytes than its format needs names a format that the pixels are not in; a
// palette is read by its flag, whatever the bits that the header claims.
TEST(Dds, AHeaderIsBelievedOnlyWhereItAgreesWithItself) {
    const auto withSize = [](std::string file, std::uint32_t flag, std::uint32_t size) {
        const std::string flags = BytesOf<std::uint32_t>({qFromLittleEndian<std::uint32_t>(file.data() + 8) | flag});
        return file.replace(8, 4, flags).replace(20, 4, BytesOf<std::uint32_t>({size}));
    };
    constexpr std::uint32_t pitchFlag = 0x8, linearSizeFlag = 0x80000;
    const std::string blue = BytesOf<std::uint32_t>({0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF});
    // Blocks of one byte a pixel under the code of four bytes a pixel, as a linear size says.
    EXPECT_EQ(ErrorOf([&] { Decode(withSize(MakeDds({4, 4}, 93, std::string(16, 'x')), linearSizeFlag, 16)); }),
              CustomMediaIOError::UnsupportedFormat);
    EXPECT_EQ(ErrorOf([&] { Decode(withSize(MakeDds({4, 4}, 87, blue + blue + blue), pitchFlag, 4)); }),
              CustomMediaIOError::UnsupportedFormat);
    // Where the sizes agree, or the header gives none.
    EXPECT_EQ(Quarters(*Decode(withSize(MakeDds({4, 4}, 93, blue + blue + blue + blue), pitchFlag, 16))), "BBBB");
    EXPECT_EQ(Quarters(*Decode(withSize(MakeDds({4, 4}, 71, std::string(8, '\0')), linearSizeFlag, 8))), "KKKK");
    EXPECT_EQ(Quarters(*Decode(MakeDds({4, 4}, 93, blue + blue + blue + blue))), "BBBB");
    // A header with no sizes, over data that falls short of its format yet fills the picture exactly as blocks of
    // eight or sixteen bytes do, with or without its smaller levels; a file cut within its rows shows what it has.
    for (const auto& [levels, bytes] : {std::pair{1U, 32}, {1U, 64}, {4U, 64 + 16 + 16 + 16}, {4U, 32 + 8 + 8 + 8}}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(ErrorOf([&] { Decode(MakeDds({8, 8}, 93, std::string(bytes, 'x'), levels)); }),
                  CustomMediaIOError::UnsupportedFormat);
    }
    EXPECT_EQ(Quarters(*Decode(MakeDds({8, 8}, 93, std::string(8 * 4 * 4, '\xFF')))).substr(0, 2), "WW");

    const std::string palette = "\xFF\0\0\xFF\0\0\xFF\0"s + std::string(254 * 4, '\0');
    EXPECT_EQ(Quarters(*Decode(withSize(MakeOlderDds({2, 2}, 0x20, 24, {}, palette + "\0\1\1\0"s), pitchFlag, 6))),
              "RBBR");
}

// Random blocks reach every mode and partition. The sums were taken when these decoders agreed with Pillow's.
TEST(Dds, BlockCompression) {
    std::vector<std::uint32_t> blocks(256 * 256 / 4);
    std::ranges::generate(blocks, std::mt19937());
    for (const auto& [format, sum] :
         std::map<std::uint32_t, int>{{71, 42959}, {77, 32304}, {83, 47492}, {95, 10881}, {98, 48377}}) {
        const auto frame = Decode(MakeDds({256, 256}, format, BytesOf(blocks)));
        EXPECT_EQ(qChecksum(QByteArrayView(frame->Pixels.Row(0), frame->Pixels.ByteCount())), sum) << format;
    }
}

TEST(Tiff, SamplesKeepTheirDepthAndMeaning) {
    const std::vector<std::tuple<TiffPage, PixelFormat, std::vector<float>>> cases{
        {{{1, 1}, 0, 1, 4, {"\x30"}}, PixelFormat::Gray8, {0.8F}},
        {{{1, 1}, 1, 1, 12, {"\x40\0"s}}, PixelFormat::Gray16, {0.25F}},
        {{{1, 1}, 5, 4, 8, {"\xFF\0\x33\0"s}}, PixelFormat::Cmyk8, {1, 0, 0.2F, 0}},
        {{{1, 1}, 2, 4, 8, {"\x33\0\0\x33"s}, {{338, B::Shorts({1})}}}, PixelFormat::Bgra8, {1, 0, 0, 0.2F}},
        {{{1, 1}, 2, 3, 8, {"\xFF", "\x33", "\0"s}, {{284, B::Shorts({2})}}}, PixelFormat::Bgra8, {1, 0.2F, 0, 1}},
        {{{1, 1}, 2, 3, 32, {BytesOf<float>({4, -1, 0.5})}, {{339, B::Shorts({3, 3, 3})}}},
         PixelFormat::RgbaFloat,
         {4, -1, 0.5F, 1}},
    };
    for (const auto& [page, format, samples] : cases) {
        const auto frame = Decode(MakeTiff({page}));
        EXPECT_EQ(frame->Pixels.Format(), format);
        EXPECT_THAT(SamplesAt(*frame, 0, 0), Pointwise(FloatNear(0.001F), samples));
    }
}

// Signed samples are black at zero and white at their largest, the negative half below black.
TEST(Tiff, SignedWideAndPlanarSamples) {
    const B::Value isSigned = B::Shorts({2}), planar = B::Shorts({2});
    const std::string red = "\xFF", none = "\0"s, half = "\x80";
    const std::vector<std::tuple<TiffPage, std::vector<std::vector<float>>>> cases{
        {{{4, 1}, 1, 1, 8, {"\x80\0\x40\x7F"s}, {{339, isSigned}}}, {{0}, {0}, {64 / 127.0F}, {1}}},
        {{{4, 1}, 1, 1, 16, {BytesOf<std::int16_t>({-32768, 0, 16384, 32767})}, {{339, isSigned}}},
         {{0}, {0}, {0.5F}, {1}}},
        {{{3, 1}, 1, 1, 32, {BytesOf<std::uint32_t>({0, 1U << 31, ~0U})}}, {{0}, {0.5F}, {1}}},
        {{{3, 1}, 1, 1, 32, {BytesOf<std::int32_t>({-5, 1 << 30, 0x7FFFFFFF})}, {{339, isSigned}}}, {{0}, {0.5F}, {1}}},
        {{{1, 1}, 2, 4, 8, {red, none, none, half}, {{284, planar}, {338, B::Shorts({2})}}}, {{1, 0, 0, 0.5F}}},
        {{{1, 1}, 2, 4, 8, {red, none, none, half}, {{284, planar}, {338, B::Shorts({0})}}}, {{1, 0, 0, 1}}},
        {{{1, 1}, 1, 2, 16, {"\0\x80"s, "\xFF\xFF"s}, {{284, planar}, {338, B::Shorts({2})}}}, {{0.5F, 0.5F, 0.5F, 1}}},
    };
    for (const auto& [page, pixels] : cases) {
        const auto frame = Decode(MakeTiff({page}));
        for (int x = 0; x < std::ssize(pixels); ++x)
            EXPECT_THAT(SamplesAt(*frame, x, 0), Pointwise(FloatNear(0.002F), pixels[x])) << page.Bits << " " << x;
    }
}

// The expected colours are those of tificc, with Little CMS's D50 Lab profile, for the same files.
TEST(Tiff, CielabIsRelativeToD50AndKeepsItsShadows) {
    const std::vector<std::tuple<TiffPage, PixelFormat, std::vector<std::array<int, 3>>>> cases{
        {{{4, 1}, 8, 3, 8, {"\xFF\0\0\x80\0\0\x1A\0\0\x88\x50\x43"s}},
         PixelFormat::Bgra8,
         {{254, 255, 254}, {119, 119, 119}, {27, 27, 27}, {250, 3, 11}}},
        {{{3, 1}, 8, 3, 16, {"\xFF\xFF\0\0\0\0\0\x80\0\0\0\0\x9A\x19\0\0\0\0"s}},
         PixelFormat::Rgba16,
         {{255, 255, 255}, {119, 119, 119}, {27, 27, 27}}},
    };
    for (const auto& [page, format, colors] : cases) {
        const auto frame = Decode(MakeTiff({page}));
        EXPECT_EQ(frame->Pixels.Format(), format);
        EXPECT_EQ(frame->Color, ColorDescription::FromCodePoints({}));
        for (int x = 0; x < std::ssize(colors); ++x) {
            const std::vector<float> samples = SamplesAt(*frame, x, 0);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(samples[channel] * 255, colors[x][channel], 3) << x << " " << channel;
        }
    }
}

TEST(Tiff, PagesTilesAndOrientation) {
    const std::string black(256, '\0'), white(256, '\xFF');
    const std::string file =
        MakeTiff({TestCardPage({8, 6}, {{274, B::Shorts({6})}}),
                  TestCardPage({2, 2}, {{254, B::Longs({1})}}),
                  {{30, 28}, 1, 1, 8, {white, black, black, white}, {{322, B::Shorts({16})}, {323, B::Shorts({16})}}}});
    const DecodedImage image = DecodeImage(InputOf(file));
    EXPECT_EQ(image.Info.FrameCount, 2U);
    EXPECT_FALSE(image.Info.AnimationInfo);
    EXPECT_EQ(image.Info.Size, QSize(6, 8));
    EXPECT_EQ(Quarters(*image.Frame), "BRYG");
    EXPECT_EQ(Quarters(*Decode(file, {.FrameIndex = 1})), "WKKW");
    EXPECT_EQ(GetCommonImageMetadata(InputOf(file), 1).Size, QSize(30, 28));
}

/// Random samples in the layout of `format`, so that a strip or a tile out of place shows. Alpha, if any, is never 0,
/// which a writer might take for leave to drop the colour.
QImage Noise(QSize size, QImage::Format format) {
    QImage image(size, format);
    std::mt19937 random;
    for (int y = 0; y < size.height(); ++y)
        std::generate_n(image.scanLine(y), image.bytesPerLine(), [&] { return static_cast<uchar>(random()); });
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
        for (int y = 0; y < size.height(); ++y) {
            for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(image.scanLine(y)), size.width()))
                pixel |= format == QImage::Format_RGB32 ? 0xFF000000 : 0x01000000;
        }
    }
    if (format == QImage::Format_RGBX64) {
        for (int y = 0; y < size.height(); ++y) {
            auto* samples = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                samples[4 * x + 3] = 0xFFFF;
        }
    }
    return image;
}

/// The decoded pixels against the picture, whose layout is that of the pixel format.
void ExpectSamePixels(const PixelBuffer& pixels, const QImage& expected) {
    ASSERT_EQ(pixels.Size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        ASSERT_EQ(std::memcmp(pixels.Row(y), expected.constScanLine(y), pixels.Stride()), 0) << "row " << y;
}

// Every compression, depth and layout, in strips and tiles of many sizes, as large pictures are read: a block on each
// core, straight into the memory file that the worker hands back.
TEST(Tiff, EveryCompressionDepthAndLayoutGivesItsPixels) {
    using enum PixelFormat;
    const QSize size{1000, 700};
    const std::map<PixelFormat, std::pair<QImage::Format, QString>> kinds{
        {Bgra8, {QImage::Format_RGB32, "8"}},
        {Gray8, {QImage::Format_Grayscale8, "8"}},
        {Rgba16, {QImage::Format_RGBX64, "16"}},
        {Gray16, {QImage::Format_Grayscale16, "16"}},
    };
    const QStringList strips{"-define", "tiff:rows-per-strip=3"}, tiles{"-define", "tiff:tile-geometry=64x48"};
    const QStringList planar{"-interlace", "plane"}, predictor{"-define", "tiff:predictor=2"};
    const QStringList bigEndian{"-define", "tiff:endian=msb"};
    const std::vector<std::tuple<PixelFormat, QString, QStringList>> cases{
        {Bgra8, "None", strips},
        {Bgra8, "None", planar + tiles},
        {Bgra8, "LZW", strips},
        {Bgra8, "LZW", predictor + planar + strips},
        {Bgra8, "Zip", predictor + tiles},
        {Bgra8, "Zstd", planar + strips},
        {Bgra8, "RLE", tiles},
        {Gray8, "LZW", tiles},
        {Gray8, "Zstd", predictor + strips},
        {Rgba16, "None", bigEndian + planar + strips},
        {Rgba16, "LZW", predictor + tiles},
        {Rgba16, "Zip", bigEndian + predictor + planar + tiles},
        {Rgba16, "Zstd", strips},
        {Rgba16, "RLE", bigEndian + strips},
        {Gray16, "Zip", bigEndian + predictor + tiles},
        {Gray16, "None", strips},
    };
    for (const auto& [format, compression, layout] : cases) {
        SCOPED_TRACE((compression + " " + layout.join(' ')).toStdString() + " " + std::to_string(int(format)));
        const auto& [imageFormat, depth] = kinds.at(format);
        const QImage noise = Noise(size, imageFormat);
        const auto frame =
            Decode(ConvertWithImageMagick(noise, QStringList{"-depth", depth, "-compress", compression} + layout));
        EXPECT_EQ(frame->Pixels.Format(), format);
        EXPECT_EQ(frame->Pixels.Alpha(), AlphaMode::Opaque);
        ExpectSamePixels(frame->Pixels,
                         noise.convertToFormat(format == Bgra8 ? QImage::Format_ARGB32 : noise.format()));
    }

    const QImage translucent = Noise(size, QImage::Format_ARGB32);
    const auto frame =
        Decode(ConvertWithImageMagick(translucent, QStringList{"-compress", "LZW"} + predictor + planar + strips));
    EXPECT_EQ(frame->Pixels.Alpha(), AlphaMode::Straight);
    ExpectSamePixels(frame->Pixels, translucent);

    // Turned upright after the decode, and so copied into the memory file.
    const QImage turned = Noise(size, QImage::Format_RGB32);
    ExpectSamePixels(
        Decode(ConvertWithImageMagick(turned, QStringList{"-compress", "LZW", "-orient", "RightTop"} + strips))->Pixels,
        turned.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_ARGB32));
}

/// The worker that serves the next request, made warm by a small one.
std::vector<pid_t> WarmWorkers() {
    Decode(MakeTiff({TestCardPage({8, 8})}));
    return WorkerProcesses();
}

/// How many threads of `workers`, other than those that serve requests, have read from a file since `before`.
int ReadersSince(const std::vector<pid_t>& workers, const std::map<pid_t, long>& before) {
    int count = 0;
    for (const auto& [thread, reads] : ReadsByThread(workers)) {
        const auto earlier = before.find(thread);
        count += std::ranges::find(workers, thread) == workers.end() &&
                 reads > (earlier == before.end() ? 0 : earlier->second);
    }
    return count;
}

/// CCITT's code for a run of 0, 512 or 2048 pixels: a make-up code for the 512 or 2048, and that of the rest.
std::string RunCode(int length, bool isBlack) {
    static const std::map<std::pair<int, bool>, std::string> makeUp{{{512, false}, "01100101"},
                                                                    {{512, true}, "0000001101100"},
                                                                    {{2048, false}, "000000010011"},
                                                                    {{2048, true}, "000000010011"}};
    return (length > 0 ? makeUp.at({length, isBlack}) : "") + (isBlack ? "0000110111" : "00110101");
}

/// A strip or tile of bilevel rows alike, each of `runs` that take turns, white first, in one of CCITT's codings:
/// run lengths with each row a byte apart (2), one-dimensional Group 3 with an EOL before each row (3), or Group 4,
/// each row coded against the one above it (4).
std::string CcittBlock(int compression, const std::vector<int>& runs, int rows) {
    std::string row;
    for (std::size_t at = 0; at < runs.size(); ++at)
        row += RunCode(runs[at], at % 2 == 1);
    std::string bits;
    for (int y = 0; y < rows; ++y) {
        if (compression == 2)
            bits += row + std::string((8 - row.size() % 8) % 8, '0');
        else if (compression == 3)
            bits += "000000000001" + row;
        else if (y > 0)
            // Every change where it was in the row above.
            bits += std::string(runs.size(), '1');
        else if (runs.size() >= 2)
            // The first two runs in horizontal mode against the white line above the first, the rest where it ends.
            bits += "001" + RunCode(runs[0], false) + RunCode(runs[1], true) + std::string(runs.size() - 2, '1');
        else
            bits += "1";
    }
    if (compression == 4)
        bits += "000000000001000000000001";
    bits.resize((bits.size() + 7) / 8 * 8, '0');
    std::string bytes;
    for (std::size_t at = 0; at < bits.size(); at += 8)
        bytes += static_cast<char>(std::stoi(bits.substr(at, 8), nullptr, 2));
    return bytes;
}

// The compressions whose strips and tiles can be read apart are read on several threads, each block where it belongs.
// The pictures are white at the top left and the bottom right and black elsewhere, and large enough to make several
// tasks of blocks.
TEST(Tiff, EveryCompressionThatCanBeReadApartIsReadOnSeveralThreads) {
    const QStringList strips{"-define", "tiff:rows-per-strip=16"}, tiles{"-define", "tiff:tile-geometry=256x256"};
    QImage gray(2048, 2048, QImage::Format_Grayscale8);
    gray.fill(Qt::black);
    for (int y = 0; y < 1024; ++y) {
        std::fill_n(gray.scanLine(y), 1024, 255);
        std::fill_n(gray.scanLine(y + 1024) + 1024, 1024, 255);
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const QString compression : {"None", "LZW", "Zip", "Zstd", "LZMA", "RLE", "JPEG"}) {
        for (const QStringList& layout : {strips, tiles}) {
            files.emplace_back((compression + " " + layout.join(' ')).toStdString(),
                               ConvertWithImageMagick(gray, QStringList{"-compress", compression} + layout));
        }
    }
    // Deflate under its first number, which ImageMagick does not write.
    const auto deflated = [&](QRect block) {
        const QImage part = gray.copy(block);
        QByteArray samples;
        for (int y = 0; y < part.height(); ++y)
            samples.append(reinterpret_cast<const char*>(part.constScanLine(y)), part.width());
        return qCompress(samples).mid(4).toStdString();
    };
    const B::Value deflate = B::Shorts({32946}), tileSide = B::Shorts({256});
    TiffPage deflateStrips{gray.size(), 1, 1, 8, {}, {{259, deflate}, {278, B::Longs({16})}}};
    for (int y = 0; y < gray.height(); y += 16)
        deflateStrips.Blocks.push_back(deflated({0, y, gray.width(), 16}));
    TiffPage deflateTiles{gray.size(), 1, 1, 8, {}, {{259, deflate}, {322, tileSide}, {323, tileSide}}};
    for (int y = 0; y < gray.height(); y += 256) {
        for (int x = 0; x < gray.width(); x += 256)
            deflateTiles.Blocks.push_back(deflated({x, y, 256, 256}));
    }
    files.emplace_back("Deflate in strips", MakeTiff({deflateStrips}));
    files.emplace_back("Deflate in tiles", MakeTiff({deflateTiles}));
    // CCITT's codings, whose pixels are bits: so that they make as many tasks, the picture is 4096 pixels square.
    const B::Value bilevelTileSide = B::Shorts({512});
    for (const std::uint16_t compression : {2, 3, 4}) {
        const B::Value coding = B::Shorts({compression});
        TiffPage inStrips{{4096, 4096}, 0, 1, 1, {}, {{259, coding}, {278, B::Longs({64})}}};
        for (int y = 0; y < 4096; y += 64)
            inStrips.Blocks.push_back(
                CcittBlock(compression, y < 2048 ? std::vector{2048, 2048} : std::vector{0, 2048, 2048}, 64));
        TiffPage inTiles{{4096, 4096}, 0, 1, 1, {}, {{259, coding}, {322, bilevelTileSide}, {323, bilevelTileSide}}};
        for (int y = 0; y < 4096; y += 512) {
            for (int x = 0; x < 4096; x += 512)
                inTiles.Blocks.push_back(
                    CcittBlock(compression, (x < 2048) == (y < 2048) ? std::vector{512} : std::vector{0, 512}, 512));
        }
        files.emplace_back("CCITT " + std::to_string(compression) + " in strips", MakeTiff({inStrips}));
        files.emplace_back("CCITT " + std::to_string(compression) + " in tiles", MakeTiff({inTiles}));
    }

    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        // On a busy machine the serving thread may take every block of a page before another thread wakes, the more
        // often the faster the page decodes, so a page is read over until another thread has read or some seconds
        // have gone; on the one-thread path no reading ever shows another reader.
        int readers = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int attempt = 0; readers == 0 && (attempt < 20 || std::chrono::steady_clock::now() < giveUp); ++attempt) {
            const std::vector<pid_t> workers = WarmWorkers();
            const std::map<pid_t, long> before = ReadsByThread(workers);
            EXPECT_EQ(Quarters(*Decode(file)), "WKKW");
            readers = ReadersSince(workers, before);
        }
        EXPECT_GE(readers, 1);
    }
}

// A cancel while several threads read the blocks of a page ends the worker that reads them, and every thread of it,
// long before the worker's allowance for so large a page would run out.
TEST(Tiff, ACancelInTheMiddleOfAPageStopsEveryThread) {
    TiffPage page{{8192, 8192}, 1, 1, 8, {}, {{278, B::Longs({16})}}};
    for (int y = 0; y < 8192; y += 16)
        page.Blocks.emplace_back(std::size_t{8192} * 16, static_cast<char>(y));
    const std::string file = MakeTiff({page});
    const std::vector<pid_t> workers = WarmWorkers();
    ASSERT_EQ(workers.size(), 1U);
    const std::map<pid_t, long> before = ReadsByThread(workers);
    BasicCancellationObject cancellation;
    auto decode = std::async(std::launch::async, [&] { return DecodeImage(InputOf(file), {}, cancellation.Token()); });
    while (ReadersSince(workers, before) < 2 && decode.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    }
    // Held where it is, so that the cancel comes before the page is done.
    kill(workers[0], SIGSTOP);
    // Where the page was done all the same, the worker waits in the pool for the next test, which must find it going.
    const auto resume = qScopeGuard([&] {
        if (std::ranges::count(WorkerProcesses(), workers[0]))
            kill(workers[0], SIGCONT);
    });
    ASSERT_NE(decode.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "The page was read too soon.";
    cancellation.Cancel();
    ASSERT_TRUE(WaitUntil([&] { return decode.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_THROW(decode.get(), OperationCanceled);
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(ThreadFolder(workers[0])); }));
    EXPECT_EQ(Quarters(*Decode(MakeTiff({TestCardPage({8, 8})}))), "RGBY");
}

// JPEG's blocks differ a little from the picture, each where it belongs.
TEST(Tiff, JpegInStripsAndTilesGivesItsPixels) {
    QImage gradient(QSize(900, 600), QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / gradient.width(), y * 255 / gradient.height(), (x + y) % 256));
    }
    const QStringList strips{"-define", "tiff:rows-per-strip=16"}, tiles{"-define", "tiff:tile-geometry=64x64"};
    for (const QStringList& layout : {strips, tiles, QStringList{"-colorspace", "YCbCr"} + strips}) {
        SCOPED_TRACE(layout.join(' ').toStdString());
        const auto frame =
            Decode(ConvertWithImageMagick(gradient, QStringList{"-compress", "JPEG", "-quality", "95"} + layout));
        ASSERT_EQ(frame->Pixels.Size(), gradient.size());
        ASSERT_EQ(frame->Pixels.Format(), PixelFormat::Bgra8);
        for (int y = 0; y < gradient.height(); y += 7) {
            for (int x = 0; x < gradient.width(); x += 7) {
                const QRgb expected = gradient.pixel(x, y);
                const std::uint8_t* pixel = frame->Pixels.Row(y) + 4 * x;
                ASSERT_NEAR(pixel[2], qRed(expected), 24) << x << " " << y;
                ASSERT_NEAR(pixel[1], qGreen(expected), 24) << x << " " << y;
            }
        }
    }
}

TEST(JpegXr, OrdinaryAndHighDynamicRange) {
    EXPECT_EQ(
        Quarters(*Decode(MakeJpegXr(ConvertWithFfmpeg(TestCard({40, 20}), ".bmp", {"-pix_fmt", "bgr24"}), ".bmp", 0))),
        "RGBY");

    const std::string radiance =
        "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 16 +X 16\n" + BytesOf(std::vector<std::uint32_t>(256, 0x83081080));
    const auto bright = Decode(MakeJpegXr(radiance, ".hdr", 16));
    EXPECT_THAT(SamplesAt(*bright, 3, 3), Pointwise(FloatNear(0.01F), {4.0F, 0.5F, 0.25F, 1.0F}));
    EXPECT_EQ(bright->Color.CodePoints.value().Transfer, Cicp::LinearTransfer);
}

TEST(JpegXr, AQuarterOrASixteenthIsDecodedAlone) {
    const std::string card =
        MakeJpegXr(ConvertWithFfmpeg(TestCard({64, 48}), ".bmp", {"-pix_fmt", "bgr24"}), ".bmp", 0);
    for (const auto& [wanted, pixels] :
         std::vector<std::pair<int, QSize>>{{0, {64, 48}}, {20, {64, 48}}, {16, {16, 12}}, {4, {4, 3}}}) {
        const auto frame = Decode(card, {.WantedSize = {wanted, 0}});
        EXPECT_EQ(frame->Pixels.Size(), pixels) << wanted;
        EXPECT_EQ(frame->FullSize, QSize(64, 48));
        EXPECT_EQ(Quarters(*frame), "RGBY");
    }
    // Its reductions of high dynamic range are too dark.
    const std::string radiance = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 64 +X 64\n" +
                                 BytesOf(std::vector<std::uint32_t>(64 * 64, 0x83081080));
    const auto bright = Decode(MakeJpegXr(radiance, ".hdr", 16), {.WantedSize = {4, 0}});
    EXPECT_FALSE(bright->IsReduced());
    EXPECT_THAT(SamplesAt(*bright, 3, 3), Pointwise(FloatNear(0.01F), {4.0F, 0.5F, 0.25F, 1.0F}));
}

TEST(Heif, HeicAndAvifWithThumbnailsDepthAndCodePoints) {
    const std::string heic = MakeHeif(MakePng(TestCard({256, 256})), ".heic");
    EXPECT_EQ(Quarters(*Decode(heic)), "RGBY");
    const auto small = Decode(heic, {.WantedSize = {60, 0}});
    EXPECT_EQ(small->Pixels.Size(), QSize(64, 64));
    EXPECT_EQ(small->FullSize, QSize(256, 256));

    std::string avif =
        MakeHeif(MakePng(TestCard({96, 96}).convertToFormat(QImage::Format_RGBX64)), ".avif", {"-b", "12"});
    avif.replace(avif.find("colrnclx") + 8, 4, "\0\x09\0\x10"s);
    const auto deep = Decode(avif, {.AllowHighPrecision = false});
    EXPECT_EQ(Quarters(*deep), "RGBY");
    EXPECT_EQ(deep->Pixels.Format(), PixelFormat::Rgba16);
    EXPECT_EQ(deep->Color.CodePoints, (Cicp{Cicp::Bt2020Primaries, Cicp::PqTransfer}));
}

/// The threads that the worker's own HEVC decoder started, which it names.
std::vector<StartedThread> HevcThreads(const std::map<pid_t, StartedThread>& started) {
    std::vector<StartedThread> threads;
    for (const auto& [id, thread] : started) {
        if (thread.Name == "hevc")
            threads.push_back(thread);
    }
    return threads;
}

int CoresForHevc() {
    return std::min(static_cast<int>(std::thread::hardware_concurrency()), 32);
}

// A container that gives another size than its coded picture has, such as 1 x 1 over a whole photo, is damaged: the
// view, laid out by that size, would show a corner of the picture as if it were all of it.
TEST(Heif, APictureOfAnotherSizeThanItsContainerGivesIsDamaged) {
    std::string heic = MakeHeif(MakePng(TestCard({256, 256})), ".heic");
    const std::string whole = "ispe"s + std::string(4, '\0') + "\0\0\x01\0\0\0\x01\0"s;
    const std::size_t at = heic.find(whole);
    ASSERT_NE(at, std::string::npos);
    heic.replace(at, whole.size(), "ispe"s + std::string(4, '\0') + "\0\0\0\x01\0\0\0\x01"s);
    EXPECT_EQ(ErrorOf([&] { Decode(heic); }), CustomMediaIOError::Other);
}

// Three AV1 layers, of which the operating point that the file chooses holds the first alone, of the size that the
// container gives: that layer is shown, as its expected picture beside it has it. The layers above would be larger.
TEST(Heif, ALayeredAvifShowsTheLayerThatItsOperatingPointSelects) {
    const char* outside = std::getenv("VISTALOOM_OUTSIDE");
    if (!outside)
        GTEST_SKIP() << "Set VISTALOOM_OUTSIDE to the folder of public test files.";
    const std::filesystem::path folder(outside);
    const auto frame = DecodeImage(MediaInput::Open(folder / "quebec_3layer_op2.avif")).Frame;
    const QImage expected =
        QImage(QString::fromStdString(folder / "quebec_3layer_op2_layer0.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame->Pixels.Size(), QSize(360, 182));
    ASSERT_EQ(expected.size(), QSize(360, 182));
    double difference = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const std::vector<float> shown = SamplesAt(*frame, x, y);
            const QRgb wanted = expected.pixel(x, y);
            difference += std::abs(shown[0] * 255 - qRed(wanted)) + std::abs(shown[1] * 255 - qGreen(wanted)) +
                          std::abs(shown[2] * 255 - qBlue(wanted));
        }
    }
    EXPECT_LT(difference / (3.0 * expected.width() * expected.height()), 1.5);

    // Layer 0 named is the same picture; layer 1 is not in the operating point, so there is no picture to show.
    std::string named = ReadFile(folder / "quebec_3layer_op2.avif").toStdString();
    const std::size_t at = named.find("lsel\xFF\xFF");
    ASSERT_NE(at, std::string::npos);
    named.replace(at + 4, 2, "\0\0"s);
    EXPECT_EQ(Decode(named)->Pixels.Size(), QSize(360, 182));
    named.replace(at + 4, 2, "\0\1"s);
    EXPECT_EQ(ErrorOf([&] { Decode(named); }), CustomMediaIOError::Other);
}

/// Each pixel of the decoded picture is the one that heif-convert, libheif's own tool, makes of the file.
void ExpectTheOneThatLibheifDecodes(const ImageFrame& frame, const std::string& heic) {
    const TemporaryFolder folder;
    const auto file = folder.Write("picture.heic", heic);
    RunTool("heif-convert", {"--quiet", QString::fromStdString(file), QString::fromStdString(folder / "picture.png")});
    // Straight alpha, as the frame has it; opaque where the file has none.
    const QImage expected =
        QImage(QString::fromStdString(folder / "picture.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(frame.Pixels.Format(), PixelFormat::Bgra8);
    ASSERT_EQ(frame.Pixels.Size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        ASSERT_EQ(std::memcmp(frame.Pixels.Row(y), expected.constScanLine(y), 4 * std::size_t(expected.width())), 0)
            << y;
}

// libheif's own decoder runs libde265 on one thread, the worker's on every core: the pixels are the same to the bit,
// also where the coded picture alone states its colours, here of limited range, as some cameras write them.
TEST(Heif, APictureDecodedOnEveryCoreIsTheOneThatLibheifDecodes) {
    QImage grain(1280, 720, QImage::Format_RGB32);
    std::minstd_rand random;
    for (int y = 0; y < grain.height(); ++y) {
        for (int x = 0; x < grain.width(); ++x) {
            const auto noise = static_cast<int>(random() % 64);
            grain.setPixel(x, y, qRgb(x / 6 + noise, y / 3 + noise, 255 - x / 6 - noise));
        }
    }
    // heif-enc writes no 'colr' box here: only the coded stream says that its range is limited.
    const std::string heic = MakeHeif(MakePng(grain), ".heic", {"-p", "x265:range=limited"});
    ASSERT_EQ(heic.find("colr"), std::string::npos);

    ImageFramePtr frame;
    const auto started = ThreadsStartedDuring(WarmWorkers(), [&] { frame = Decode(heic); });
    // A decode that failed ends this test, not the process with every test after it.
    ASSERT_TRUE(frame) << "The picture was not decoded.";
    ExpectTheOneThatLibheifDecodes(*frame, heic);
    if (HasFatalFailure())
        return;

    if (!started)
        GTEST_SKIP() << "This system lets no process trace its child, so the worker's threads are not seen.";
    if (CoresForHevc() < 2)
        GTEST_SKIP() << "This machine has one core.";
    // Only the worker's own decoder names its threads; libheif's starts one, which keeps the worker's name. The
    // picture's rows of blocks are shared out, so no thread does most of the work.
    const std::vector<StartedThread> threads = HevcThreads(*started);
    ASSERT_EQ(std::ssize(threads), CoresForHevc());
    std::chrono::nanoseconds all{0}, most{0};
    for (const StartedThread& thread : threads) {
        EXPECT_TRUE(thread.HasEnded);
        all += thread.Ran;
        most = std::max(most, thread.Ran);
    }
    EXPECT_LT(most, all / 2);
}

// A phone's photo is a grid of tiles: they come together as libheif lays them, the last column and row cut at the
// picture's edge, and are interleaved on every core. Asked for as the viewer asks, to fit a smaller view, it comes
// whole, as HEVC has no smaller scale, in the memory that the worker had made ready for a smaller one.
TEST(Heif, AGridOfTilesIsThePictureThatLibheifDecodes) {
    const std::string heic = MakeGridHeic(GrainyPicture({1000, 600}), 256);
    const auto frame = Decode(heic, {.WantedSize = {400, 400}, .FitWithinWantedSize = true});
    EXPECT_FALSE(frame->IsReduced());
    ExpectTheOneThatLibheifDecodes(*frame, heic);
    // The last tile cut short fails the picture.
    EXPECT_EQ(ErrorOf([&] { Decode(heic.substr(0, heic.size() - 100)); }), CustomMediaIOError::Other);
}

// A grid is shown only where its description, its tiles and its 'ispe' agree, and is refused in so many words
// otherwise, where libheif showed a corner of it with black past it, or the padding of its last row of tiles as rows
// of the picture. The picture here is 1100 x 700, in two rows of three tiles of 512.
TEST(Heif, AGridIsShownOnlyWhereItsPartsAgree) {
    const std::string heic = MakeGridHeic(TestCard({1100, 700}), 512);
    const auto ispe = [](std::uint32_t width, std::uint32_t height) {
        std::string box("\0\0\0\x14ispe\0\0\0\0", 12);
        for (const std::uint32_t side : {width, height})
            for (int byte = 3; byte >= 0; --byte)
                box += static_cast<char>(side >> (8 * byte));
        return box;
    };
    const auto replaced = [](std::string file, const std::string& from, const std::string& to) {
        const std::size_t at = file.find(from);
        EXPECT_NE(at, std::string::npos);
        return at == std::string::npos ? file : file.replace(at, from.size(), to);
    };
    // The grid's description: version, flags, rows and columns less one, then the picture's size in 16 bits.
    const auto grid = [](int rows, int columns, int width, int height) {
        return std::string{
            '\0',        '\0', char(rows - 1), char(columns - 1), char(width >> 8), char(width), char(height >> 8),
            char(height)};
    };
    const std::string description = grid(2, 3, 1100, 700);
    std::string unnamed = ispe(512, 512);
    unnamed.replace(4, 4, "ispx");
    // The last tile, the seventh item, given the picture's size (the first property) in place of the tiles' own (the
    // third): its entry in 'ipma' is its number, two properties, its configuration, then the size.
    std::string unequal = heic;
    const std::size_t lastTile = unequal.find(std::string("\0\x07\x02", 3), unequal.find("ipma"));
    EXPECT_TRUE(lastTile != std::string::npos && unequal[lastTile + 4] == '\x03');
    if (lastTile != std::string::npos)
        unequal[lastTile + 4] = '\x01';
    const std::vector<std::pair<std::string, std::string>> cases{
        {"the tiles' size unnamed", replaced(heic, ispe(512, 512), unnamed)},
        {"the tiles covering less than the picture", replaced(heic, ispe(512, 512), ispe(360, 512))},
        {"the picture 18 rows taller than its description", replaced(heic, ispe(1100, 700), ispe(1100, 718))},
        {"the picture 40 columns wider than its description", replaced(heic, ispe(1100, 700), ispe(1140, 700))},
        {"the description smaller than the picture", replaced(heic, description, grid(2, 3, 1100, 682))},
        {"the picture and its description taller than the tiles",
         replaced(replaced(heic, ispe(1100, 700), ispe(1100, 1100)), description, grid(2, 3, 1100, 1100))},
        {"a row more in the description than there are tiles", replaced(heic, description, grid(3, 3, 1100, 700))},
        {"a column fewer in the description than there are tiles", replaced(heic, description, grid(2, 2, 1100, 700))},
        {"rows and columns swapped", replaced(heic, description, grid(3, 2, 1100, 700))},
        {"a tile of another size than the others", unequal},
        // The grid lists its six tiles, items 2 to 7: it is made to list five.
        {"a tile fewer than the description's", replaced(heic, "dimg\0\x01\0\x06"s, "dimg\0\x01\0\x05"s)},
    };
    EXPECT_EQ(Quarters(*Decode(heic)), "RGBY");
    for (const auto& [what, damaged] : cases) {
        SCOPED_TRACE(what);
        try {
            const auto frame = Decode(damaged);
            ADD_FAILURE() << "decoded as " << frame->FullSize.width() << " x " << frame->FullSize.height() << ", "
                          << Quarters(*frame);
        } catch (const MediaLoadError& error) {
            EXPECT_STREQ(error.what(), "The tiles of this picture do not fit together.");
        }
    }
}

// Every layout that a camera or a program writes opens as libheif decodes it, to the bit: a phone's, whose tiles cover
// more than its picture, a single tile, a single row or column of them, a grid that is cut and turned, and one with an
// alpha or a depth map beside it, the first of which is its transparency and the second none.
TEST(Heif, GridsOfEveryLegalLayoutOpen) {
    const QSize card(1100, 700);
    // Opaque on the left, a quarter so on the right.
    QImage alpha(card, QImage::Format_Grayscale8), depth(card, QImage::Format_Grayscale8);
    alpha.fill(255);
    for (int y = 0; y < card.height(); ++y) {
        std::memset(alpha.scanLine(y) + card.width() / 2, 64, card.width() - card.width() / 2);
        for (int x = 0; x < card.width(); ++x)
            depth.scanLine(y)[x] = static_cast<std::uint8_t>(x * 255 / card.width());
    }
    const struct {
        const char* What;
        QSize Size;
        int Tile;
        GridExtras Extras;
        QSize Shown;
    } layouts[] = {
        {"a phone's", {4032, 3024}, 512, {}, {4032, 3024}},
        {"one tile", {300, 200}, 512, {}, {300, 200}},
        {"one row", {1000, 120}, 256, {}, {1000, 120}},
        {"one column", {120, 1000}, 256, {}, {120, 1000}},
        {"tiles that end at the edges", {1024, 512}, 256, {}, {1024, 512}},
        {"cut, then turned a quarter", card, 512, {.Crop = QRect(38, 22, 1000, 612), .QuarterTurns = 1}, {612, 1000}},
        {"with alpha", card, 512, {.Alpha = alpha}, card},
        {"with a depth map", card, 512, {.Depth = depth}, card},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.What);
        const std::string heic = MakeGridHeic(GrainyPicture(layout.Size), layout.Tile, layout.Extras);
        const auto frame = Decode(heic);
        EXPECT_EQ(frame->FullSize, layout.Shown);
        ExpectTheOneThatLibheifDecodes(*frame, heic);
        if (layout.Shown == card) {
            const std::uint8_t opaque = frame->Pixels.Row(350)[4 * 100 + 3],
                               right = frame->Pixels.Row(350)[4 * 1000 + 3];
            EXPECT_EQ(opaque, 255);
            EXPECT_NEAR(right, layout.Extras.Alpha.isNull() ? 255 : 64, 2);
        }
    }
}

// A thumbnail is decoded on one thread, and a picture on every core, whatever came before it.
TEST(Heif, EachDecodeIsGivenItsOwnThreads) {
    const std::string heic = MakeHeif(MakePng(TestCard({512, 512})), ".heic");
    const MediaInput input = InputOf(heic);
    const auto whole = [&] { EXPECT_EQ(Quarters(*Decode(heic)), "RGBY"); };
    const std::vector<std::tuple<std::string, std::function<void()>, int>> cases{
        {"the picture", whole, CoresForHevc()},
        {"its thumbnail, decoded to fit", [&] { EXPECT_TRUE(Decode(heic, {.WantedSize = {60, 0}})->IsReduced()); }, 0},
        {"the picture again", whole, CoresForHevc()},
        {"its thumbnail, as an embedded picture",
         [&] {
             EXPECT_FALSE(AskWorker(input,
                                    {.Wanted = WorkerRequest::Operation::EmbeddedImage,
                                     .Format = CustomImageContainerFormat::Heif,
                                     .Embedded = EmbeddedImageKind::FrameThumbnail},
                                    {})
                              .EmbeddedImage.isEmpty());
         },
         0},
    };
    const std::vector<pid_t> workers = WarmWorkers();
    for (const auto& [what, request, count] : cases) {
        SCOPED_TRACE(what);
        const auto started = ThreadsStartedDuring(workers, request);
        if (!started)
            GTEST_SKIP() << "This system lets no process trace its child, so the worker's threads are not seen.";
        EXPECT_EQ(std::ssize(HevcThreads(*started)), count > 1 ? count : 0);
    }
}

// Grey of 16 and 235 is stored as about 30 and 218 in limited range. avifdec shows it as 16 and 235 at 10 and 12 bits;
// libheif's own conversion to RGB kept 30 and 218.
TEST(Heif, GreyInLimitedRangeIsExpandedAtEveryDepth) {
    QImage grey(64, 32, QImage::Format_Grayscale16);
    grey.fill(QColor(16, 16, 16));
    for (int y = 0; y < grey.height(); ++y)
        std::fill_n(reinterpret_cast<std::uint16_t*>(grey.scanLine(y)) + 32, 32, 235 * 257);
    for (const int depth : {8, 10, 12}) {
        const auto frame = Decode(MakeAvif(
            MakePng(grey), ".png",
            {"-d", QString::number(depth), "-y", "400", "-r", "limited", "-s", "10", "--min", "0", "--max", "10"}));
        EXPECT_EQ(ColorModelOf(frame->Pixels.Format()), ColorModel::Gray) << depth;
        EXPECT_NEAR(SamplesAt(*frame, 8, 8)[0] * 255, 16, 1) << depth;
        EXPECT_NEAR(SamplesAt(*frame, 40, 8)[0] * 255, 235, 1) << depth;
    }
}

// Two colours of PQ signals, coded by the equations of ITU-T H.273 for BT.2020's constant luminance. libheif's own
// conversion showed the first as (254, 75, 79); avifdec refuses the matrix.
TEST(Heif, ConstantLuminanceIsDecodedByItsOwnEquations) {
    const std::array<std::array<double, 3>, 2> colors{{{0.6, 0.4, 0.3}, {0.3, 0.55, 0.5}}};
    const auto signal = [](double light) { return LinearToPq(light * PqToLinear(1)); };
    const auto light = [](double signal) { return PqToLinear(signal) / PqToLinear(1); };
    constexpr double kr = 0.2627, kb = 0.0593;
    std::array<std::vector<std::uint16_t>, 3> planes;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const auto [red, green, blue] = colors[x / 8];
            const double luma = signal(kr * light(red) + (1 - kr - kb) * light(green) + kb * light(blue));
            const double cb = (blue - luma) / (blue <= luma ? 2 * signal(1 - kb) : 2 * (1 - signal(kb)));
            const double cr = (red - luma) / (red <= luma ? 2 * signal(1 - kr) : 2 * (1 - signal(kr)));
            // 10 bits in limited range.
            planes[0].push_back(static_cast<std::uint16_t>(std::lround(64 + 876 * luma)));
            planes[1].push_back(static_cast<std::uint16_t>(std::lround(512 + 896 * cb)));
            planes[2].push_back(static_cast<std::uint16_t>(std::lround(512 + 896 * cr)));
        }
    }
    const std::string y4m = "YUV4MPEG2 W16 H16 F25:1 Ip A1:1 C444p10 XYSCSS=444P10 XCOLORRANGE=LIMITED\nFRAME\n" +
                            BytesOf(planes[0]) + BytesOf(planes[1]) + BytesOf(planes[2]);
    const auto frame =
        Decode(MakeAvif(y4m, ".y4m", {"--cicp", "9/16/10", "-r", "limited", "--min", "0", "--max", "0", "-s", "10"}));
    EXPECT_EQ(frame->Color.CodePoints, (Cicp{Cicp::Bt2020Primaries, Cicp::PqTransfer}));
    for (int at = 0; at < 2; ++at) {
        const std::vector<float> samples = SamplesAt(*frame, 8 * at + 4, 4);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(samples[channel], colors[at][channel], 0.004) << at << " " << channel;
    }
}

// An AV1 image sequence shows the picture that it names as its primary item, or else its track's first frame.
TEST(Heif, AnImageSequenceShowsItsPrimaryItemOrElseItsFirstFrame) {
    const TemporaryFolder folder;
    std::vector<std::filesystem::path> frames;
    for (const char* color : {"red", "lime", "blue"}) {
        frames.push_back(folder / (std::string(color) + ".png"));
        RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", QString("color=c=%1:size=64x48").arg(color), "-frames:v",
                           "1", QString::fromStdString(frames.back().string())});
    }
    const auto withItem = folder / "item.avif", trackOnly = folder / "track.avif";
    RunTool("avifenc", {"-d", "10", "-s", "10", QString::fromStdString(frames[0].string()),
                        QString::fromStdString(frames[1].string()), QString::fromStdString(frames[2].string()),
                        QString::fromStdString(withItem.string())});
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=red:size=64x48:rate=5", "-frames:v", "3", "-c:v",
                       "libaom-av1", "-cpu-used", "8", "-pix_fmt", "yuv420p10le", "-brand", "avis", "-f", "mp4",
                       QString::fromStdString(trackOnly.string())});
    // Some writers brand a sequence with a primary item as a sequence alone: "avis, msf1, miaf, MA1A".
    std::string sequenceBrands = folder.Read("item.avif");
    ASSERT_EQ(sequenceBrands.substr(16, 28), "avifavismsf1iso8mif1miafMA1A");
    sequenceBrands.replace(16, 28, "avismsf1miafMA1Aiso8iso8iso8");
    const auto onlySequenceBrands = folder.Write("brands.avif", sequenceBrands);
    for (const auto& file : {withItem, trackOnly, onlySequenceBrands}) {
        SCOPED_TRACE(file.filename().string());
        const DecodedImage decoded = DecodeImage(MediaInput::Open(file));
        EXPECT_EQ(decoded.Frame->FullSize, QSize(64, 48));
        EXPECT_EQ(Quarters(*decoded.Frame), "RRRR");
        EXPECT_EQ(decoded.Frame->OriginalPixelFormatInfo.BitsPerChannel.front(), 10U);
    }
}

// heif-info fails on each as this does: on the first two with "'pitm' box references a non-existing image".
TEST(Heif, KindsThatLibheifLacksAreUnsupportedAndDamageIsDamage) {
    const auto box = [](const std::string& type, const std::string& content, int version = -1) {
        const std::string body = (version >= 0 ? std::string{static_cast<char>(version), 0, 0, 0} : "") + content;
        const auto size = qToBigEndian(static_cast<std::uint32_t>(8 + body.size()));
        return std::string(reinterpret_cast<const char*>(&size), 4) + type + body;
    };
    const auto heif = [&](const std::string& brands, const std::string& itemType) {
        return box("ftyp", brands.substr(0, 4) + "\0\0\0\0"s + brands) +
               box("meta",
                   box("hdlr", "\0\0\0\0pict"s + std::string(13, '\0'), 0) + box("pitm", "\0\1"s, 0) +
                       box("iloc", "\x44\0\0\0"s, 0) +
                       box("iinf", "\0\1"s + box("infe", "\0\1\0\0"s + itemType + '\0', 2), 0) +
                       box("iprp", box("ipco", "") + box("ipma", "\0\0\0\0"s, 0)),
                   0);
    };
    const std::string unsupported = "This kind of HEIF file is not supported.";
    for (const auto& [file, kind, message] : std::vector<std::tuple<std::string, CustomMediaIOError, std::string>>{
             {heif("mif1heic", "unci"), CustomMediaIOError::UnsupportedFormat, unsupported},
             {heif("mif1", "cmpd"), CustomMediaIOError::UnsupportedFormat, unsupported},
             {heif("unifmif1", "hvc1"), CustomMediaIOError::UnsupportedFormat, unsupported},
             {heif("mif1heic", "hvc1"), CustomMediaIOError::Other, "The file is damaged."},
         }) {
        try {
            Decode(file);
            ADD_FAILURE() << "decoded";
        } catch (const MediaLoadError& error) {
            EXPECT_EQ(error.Kind(), kind);
            EXPECT_EQ(error.what(), message);
            if (kind == CustomMediaIOError::Other)
                EXPECT_THAT(error.Detail(), testing::HasSubstr("no properties assigned"));
        }
    }
}

// The user reads the program's sentence; the library's own words are kept for the error log.
TEST(Formats, ADecodingLibrarysOwnWordsAreKeptOnlyAsTheDetail) {
    std::string jpeg = MakeJpeg();
    const auto frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 4] = 12; // the sample precision
    std::string png = MakePng();
    const std::string end = png.substr(png.size() - 12);
    const std::string withEarlyEnd = png.substr(0, 33) + end + png.substr(33);
    for (const auto& [file, kind, message, detail] :
         std::vector<std::tuple<std::string, CustomMediaIOError, std::string, std::string>>{
             {jpeg, CustomMediaIOError::UnsupportedFormat, "The file's encoding is not supported.", "precision 12"},
             {withEarlyEnd, CustomMediaIOError::Other, "The file is damaged.", "IEND"},
             {png.substr(0, png.size() / 2), CustomMediaIOError::Other, "The file ends too early.", ""},
         }) {
        try {
            Decode(file);
            ADD_FAILURE() << "decoded: " << message;
        } catch (const MediaLoadError& error) {
            EXPECT_EQ(error.Kind(), kind) << message;
            EXPECT_EQ(error.what(), message);
            if (detail.empty())
                EXPECT_EQ(error.Detail(), "");
            else
                EXPECT_THAT(error.Detail(), testing::HasSubstr(detail));
        }
    }
}

TEST(Raw, IsDevelopedOrPreviewedUprightAtOneSize) {
    const std::string file = MakeDng(6, true);
    const std::vector<std::tuple<DecodeOptions, const char*, int>> cases{
        {{}, "BRYG", 48},
        {{.WantedSize = {20, 0}}, "BRYG", 24},
        {{.Preview = LoadPreviewOption::Only}, "MMWW", 24},
        {{.WantedSize = {20, 0}, .UsePreviewIfLargeEnough = true}, "MMWW", 24},
        {{.WantedSize = {40, 0}, .UsePreviewIfLargeEnough = true}, "BRYG", 48},
    };
    for (const auto& [options, colors, width] : cases) {
        const auto frame = Decode(file, options);
        EXPECT_EQ(Quarters(*frame), colors);
        EXPECT_EQ(frame->IsPreview, colors == "MMWW"s);
        EXPECT_EQ(frame->Pixels.Width(), width);
        EXPECT_EQ(frame->FullSize, QSize(48, 64));
    }
    EXPECT_FALSE(Decode(MakeDng(1, false), {.Preview = LoadPreviewOption::IfAvailable})->IsPreview);
    for (const std::string& bare : {MakeDng(1, false), MakePng()})
        EXPECT_EQ(ErrorOf([&] { Decode(bare, {.Preview = LoadPreviewOption::Only}); }),
                  CustomMediaIOError::PreviewNotSupported);
}

TEST(Raw, AnUnknownCameraShowsItsLargestJpegAndAMisnamedTiffOpens) {
    const TemporaryFolder folder;
    const auto open = [&](const std::string& content) {
        return DecodeImage(MediaInput::Open(folder.Write("a.nef", content))).Frame;
    };
    const auto frame = open("new camera" + MakeJpeg({.Size = {16, 16}}) + "sensor data" + MakeJpeg({.Size = {80, 60}}));
    EXPECT_TRUE(frame->IsPreview);
    EXPECT_EQ(frame->FullSize, QSize(80, 60));
    EXPECT_EQ(Quarters(*open(MakeTiff({TestCardPage({8, 6})}))), "RGBY");
}

} // namespace
} // namespace Vistaloom::Testing
