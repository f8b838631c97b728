#include "Frames.h"
#include "Imaging/Codecs/ReadProperties.h"

#include <QColorSpace>

namespace Vistaloom::Testing {
namespace {

TEST(Jpeg, EveryOrientationIsAppliedOnceAtAnyScale) {
    const std::array expected{"RGBY", "GRYB", "YBGR", "BYRG", "RBGY", "BRYG", "YGBR", "GYRB"};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string file =
            MakeJpeg({.Size = {101, 70}, .Orientation = orientation, .IsProgressive = orientation % 2 == 0});
        const QSize upright = orientation < 5 ? QSize(101, 70) : QSize(70, 101);
        EXPECT_EQ(GetCommonImageMetadata(InputOf(file)).Size, upright);
        for (const int wanted : {0, 20}) {
            const auto frame = Decode(file, {.WantedSize = {wanted, 0}});
            EXPECT_EQ(Quarters(*frame), expected[orientation - 1]);
            EXPECT_EQ(frame->FullSize, upright);
            EXPECT_EQ(frame->IsReduced(), wanted != 0);
        }
    }
}

TEST(Jpeg, TakesTheSmallestScaleThatServes) {
    const std::string file = MakeJpeg({.Size = {800, 400}});
    const auto widthFor = [&](QSize wanted, bool fit) {
        return Decode(file, {.WantedSize = wanted, .FitWithinWantedSize = fit})->Pixels.Width();
    };
    EXPECT_EQ(widthFor({200, 200}, true), 200);
    EXPECT_EQ(widthFor({200, 200}, false), 400);
    EXPECT_EQ(widthFor({201, 0}, true), 400);
    EXPECT_EQ(widthFor({1, 1}, false), 100);
    EXPECT_EQ(widthFor({5000, 5000}, true), 800);
}

TEST(Jpeg, KeepsGreyAndTheProfile) {
    const QByteArray profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    const std::string file = MakeJpeg({.IccProfile = profile});
    EXPECT_EQ(Decode(file)->Color.IccProfile, profile);
    EXPECT_EQ(Decode(file)->Color.Info->Description, "Display P3");
    EXPECT_TRUE(Decode(file)->ColorProfileMatchesPixelFormat());
    EXPECT_FALSE(Decode(file, {.LoadColorProfile = false})->Color.IsTagged());

    const auto gray =
        Decode(MakeJpeg(TestCard({32, 32}).convertToFormat(QImage::Format_Grayscale8), {.IccProfile = profile}));
    EXPECT_EQ(gray->Pixels.Format(), PixelFormat::Gray8);
    EXPECT_FALSE(gray->ColorProfileMatchesPixelFormat());
}

/// The samples of a frame of 8-bit RGB or grey as djpeg writes them: RGB, or grey, row after row.
std::string SamplesOf(const ImageFrame& frame) {
    const PixelBuffer& pixels = frame.Pixels;
    const bool isGray = pixels.Format() == PixelFormat::Gray8;
    std::string samples;
    for (int y = 0; y < pixels.Height(); ++y) {
        const std::uint8_t* row = pixels.Row(y);
        for (int x = 0; x < pixels.Width(); ++x, row += isGray ? 1 : 4)
            samples.append(isGray ? std::string{char(row[0])} : std::string{char(row[2]), char(row[1]), char(row[0])});
    }
    return samples;
}

/// Large enough for strips, with sides that no block divides. Intervals of whole rows of blocks, and of blocks that
/// make rows only together, several rows apart.
TEST(Jpeg, RestartMarkersAreDecodedInStripsToThePixelsOfOnePass) {
    const QImage picture = GrainyPicture({1203, 917});
    const std::vector<QStringList> cases{{"-sample", "2x2", "-restart", "1"},  {"-sample", "2x2", "-restart", "5B"},
                                         {"-sample", "2x1", "-restart", "4B"}, {"-sample", "1x2", "-restart", "7B"},
                                         {"-sample", "1x1", "-restart", "2"},  {"-grayscale", "-restart", "3B"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const std::string file = MakeJpegWithCjpeg(picture, arguments);
        for (const int divisor : {1, 2, 4, 8}) {
            const auto frame = Decode(file, {.WantedSize = {divisor == 1 ? 0 : 1203 / divisor + 1, 0}});
            EXPECT_FALSE(frame->IsIncomplete);
            EXPECT_TRUE(SamplesOf(*frame) == DecodeWithDjpeg(file, {"-scale", QString("1/%1").arg(divisor)}))
                << divisor;
        }
    }

    // Turned by its EXIF orientation, from the strips' rows too.
    const std::string plain = MakeJpegWithCjpeg(picture, cases.front());
    const std::string exif = MakeJpeg({.Size = {8, 8}, .Orientation = 6});
    const std::string turned =
        std::string(plain).insert(2, exif.substr(2, 2 + (std::uint8_t(exif[4]) << 8 | std::uint8_t(exif[5]))));
    const std::string upright = DecodeWithDjpeg(plain);
    const QImage expected =
        QImage(reinterpret_cast<const uchar*>(upright.data()), 1203, 917, 1203 * 3, QImage::Format_RGB888)
            .transformed(QTransform().rotate(90));
    std::string rows;
    for (int y = 0; y < expected.height(); ++y)
        rows.append(reinterpret_cast<const char*>(expected.constScanLine(y)), std::size_t{3} * expected.width());
    EXPECT_TRUE(SamplesOf(*Decode(turned)) == rows);
}

/// Where the markers are not all in their place, or an interval is damaged, the file is read in one pass, as any
/// other.
TEST(Jpeg, DamagedRestartMarkersAreReadInOnePass) {
    const std::string file = MakeJpegWithCjpeg(GrainyPicture({1203, 917}), {"-restart", "1"});
    const std::size_t middle = file.size() / 2;
    const std::size_t marker = file.find("\xFF\xD3", middle);
    std::string outOfTurn = file, damaged = file, withGarbage = file;
    outOfTurn[marker + 1] = '\xD5';
    // Bits that libjpeg reads past an interval's end, and bytes that stand before a marker.
    damaged.replace(marker - 64, 64, 64, '\x7F');
    withGarbage.insert(marker, "\x12\x34");
    for (const std::string& bytes : {outOfTurn, damaged, withGarbage, file.substr(0, middle)}) {
        const auto frame = Decode(bytes);
        EXPECT_TRUE(SamplesOf(*frame) == DecodeWithDjpeg(bytes, {}, true));
    }
    EXPECT_TRUE(Decode(file.substr(0, middle))->IsIncomplete);
}

TEST(Png, KeepsDepthAndStraightAlpha) {
    const std::vector<std::tuple<QImage::Format, PixelFormat, const char*>> cases{
        {QImage::Format_Mono, PixelFormat::Bgra8, "1 bpp indexed"},
        {QImage::Format_Grayscale8, PixelFormat::Gray8, "8 bpp Grayscale unsigned integer"},
        {QImage::Format_Grayscale16, PixelFormat::Gray16, "16 bpp Grayscale unsigned integer"},
        {QImage::Format_RGB32, PixelFormat::Bgra8, "24 bpp RGB unsigned integer"},
        {QImage::Format_RGBA64, PixelFormat::Rgba16, "64 bpp RGBA unsigned integer"},
    };
    for (const auto& [stored, format, description] : cases) {
        const auto frame = Decode(MakePng(TestCard({9, 7}).convertToFormat(stored)));
        EXPECT_EQ(frame->Pixels.Format(), format) << description;
        EXPECT_EQ(frame->OriginalPixelFormatInfo.GetInfoString(), description);
        EXPECT_EQ(frame->Pixels.Alpha(), AlphaMode::Opaque) << description;
    }

    QImage deep({3, 2}, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(0x1234, 0x8000, 0xFEDC, 0x4000));
    const auto frame = Decode(MakePng(deep));
    EXPECT_EQ(frame->Pixels.Alpha(), AlphaMode::Straight);
    EXPECT_THAT(std::span(frame->Pixels.Row<std::uint16_t>(1), 4),
                testing::ElementsAre(0x1234, 0x8000, 0xFEDC, 0x4000));
    const auto reduced = Decode(MakePng(deep), {.AllowHighPrecision = false});
    EXPECT_THAT(std::span(reduced->Pixels.Row(1), 4), testing::ElementsAre(0xFE, 0x80, 0x12, 0x40));
}

} // namespace
} // namespace Vistaloom::Testing
