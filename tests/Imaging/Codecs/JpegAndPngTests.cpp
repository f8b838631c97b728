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
