#include "Frames.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Platform/SystemCores.h"
#include "Support/Media/MetadataFixtures.h"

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

// A full-size photo's pages are given memory on every core before its one pass: cut short, it is still the picture
// that djpeg makes of it, to the bit, the rows that libjpeg makes up for the missing data included.
TEST(Jpeg, AFullSizePhotoCutShortIsThePictureThatDjpegMakesOfIt) {
    const std::string whole = MakeJpeg({.Size = {3300, 2800}});
    const std::string cut = whole.substr(0, whole.size() * 3 / 5);
    const auto frame = Decode(cut);
    ASSERT_EQ(frame->Pixels.Size(), QSize(3300, 2800));
    EXPECT_TRUE(frame->IsIncomplete);
    EXPECT_TRUE(SamplesOf(*frame) == DecodeWithDjpeg(cut, {}, true));
}

/// Whether the decode ran in strips, which it can only do where this process has several cores.
bool RanInStrips(const std::function<void()>& decode) {
    const std::uint64_t before = JpegDecodesInStrips();
    decode();
    return JpegDecodesInStrips() > before;
}

const bool hasCores = SystemCores::Usable() > 1;

/// Large enough for strips at half the size, with sides that no block divides. Intervals of whole rows of blocks, and
/// of blocks that make rows only together, several rows apart. A thumbnail is read in one pass, on one core, unless it
/// is decoded alone.
TEST(Jpeg, RestartMarkersAreDecodedInStripsToThePixelsOfOnePass) {
    const QImage picture = GrainyPicture({2411, 1835});
    const std::vector<QStringList> cases{{"-sample", "2x2", "-restart", "1"},  {"-sample", "2x2", "-restart", "5B"},
                                         {"-sample", "2x1", "-restart", "4B"}, {"-sample", "1x2", "-restart", "7B"},
                                         {"-sample", "1x1", "-restart", "2"},  {"-grayscale", "-restart", "3B"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const std::string file = MakeJpegWithCjpeg(picture, arguments);
        for (const int divisor : {1, 2, 4, 8})
            for (const bool isAlone : {false, true}) {
                ImageFramePtr frame;
                const bool isInStrips = RanInStrips([&] {
                    frame = Decode(
                        file, {.WantedSize = {divisor == 1 ? 0 : 2411 / divisor + 1, 0}, .IsDecodedAlone = isAlone});
                });
                EXPECT_EQ(isInStrips, hasCores && (divisor <= 2 || isAlone)) << divisor << " " << isAlone;
                EXPECT_FALSE(frame->IsIncomplete);
                EXPECT_TRUE(SamplesOf(*frame) == DecodeWithDjpeg(file, {"-scale", QString("1/%1").arg(divisor)}))
                    << divisor << " " << isAlone;
            }
    }

    // Turned by its EXIF orientation, from the strips' rows too.
    const std::string plain = MakeJpegWithCjpeg(picture, cases.front());
    const std::string exif = MakeJpeg({.Size = {8, 8}, .Orientation = 6});
    const std::string turned =
        std::string(plain).insert(2, exif.substr(2, 2 + (std::uint8_t(exif[4]) << 8 | std::uint8_t(exif[5]))));
    const std::string upright = DecodeWithDjpeg(plain);
    const QImage expected =
        QImage(reinterpret_cast<const uchar*>(upright.data()), 2411, 1835, 2411 * 3, QImage::Format_RGB888)
            .transformed(QTransform().rotate(90));
    std::string rows;
    for (int y = 0; y < expected.height(); ++y)
        rows.append(reinterpret_cast<const char*>(expected.constScanLine(y)), std::size_t{3} * expected.width());
    ImageFramePtr frame;
    EXPECT_EQ(RanInStrips([&] { frame = Decode(turned); }), hasCores);
    EXPECT_TRUE(SamplesOf(*frame) == rows);
}

/// Where the markers are not all in their place, or an interval is damaged, the file is read in one pass, as any
/// other. Bytes that stand before a marker within the scan may be read as its data, by one pass as by a strip.
TEST(Jpeg, DamagedRestartMarkersAreReadInOnePass) {
    const std::string file = MakeJpegWithCjpeg(GrainyPicture({1203, 917}), {"-restart", "1"});
    const std::size_t middle = file.size() / 2;
    const std::size_t marker = file.find("\xFF\xD3", middle);
    std::string outOfTurn = file, damaged = file, withGarbage = file;
    outOfTurn[marker + 1] = '\xD5';
    // Bits that libjpeg reads past an interval's end, and bytes that stand before a marker.
    damaged.replace(marker - 64, 64, 64, '\x7F');
    withGarbage.insert(marker, "\x12\x34");
    for (const auto& [bytes, mayBeInStrips] :
         {std::pair{outOfTurn, false}, std::pair{damaged, false}, std::pair{withGarbage, true},
          std::pair{file.substr(0, middle), false}}) {
        ImageFramePtr frame;
        if (RanInStrips([&] { frame = Decode(bytes); }))
            EXPECT_TRUE(mayBeInStrips) << bytes.size();
        EXPECT_TRUE(SamplesOf(*frame) == DecodeWithDjpeg(bytes, {}, true));
    }
    EXPECT_TRUE(Decode(file.substr(0, middle))->IsIncomplete);
}

/// Laid out so that a walk that takes RST0 to have a length lands on a frame header among the values of the last
/// definition of quantisation table 0, where each strip's height would then be written.
std::string WithDecoyFrame(const JpegParts& parts) {
    // The frame comes first, so that the length read after RST0 is its marker, 0xFFC0.
    const std::string& frame = parts.Find('\xC0');
    std::string file = std::string("\xFF\xD8\xFF\xD0") + frame;
    for (const std::string& segment : parts.Segments)
        file += segment == frame ? "" : segment;
    const std::size_t landing = 4 + 0xFFC0;
    // Table 0's values start five bytes into their segment and hold the decoy from their tenth on; a comment fills
    // the room up to there.
    const std::size_t tablesAt = landing - 10 - 5;
    file += JpegSegment('\xFE', std::string(tablesAt - file.size() - 4, 'c'));
    // After the decoy, tables whose length runs to the end of the real ones.
    const std::string values = parts.Find('\xDB').substr(5, 64);
    const std::string decoy = frame + JpegSegment('\xDB', values.substr(10 + frame.size() + 4));
    return file + JpegSegment('\xDB', '\0' + values.substr(0, 10) + decoy) + parts.Scan + parts.Data;
}

/// Headers that a walk of their segments could take otherwise than libjpeg does: markers that stand alone, fill
/// bytes, lengths that count only themselves, a frame hidden in the values of a table, and tables defined between
/// intervals. Each is read as djpeg reads it, in strips where every strip agrees with the whole picture.
TEST(Jpeg, CraftedHeadersAreReadAsDjpegReadsThem) {
    const JpegParts parts = PartsOf(MakeJpegWithCjpeg(GrainyPicture({1203, 917}), {"-restart", "1"}));
    // After a restart marker halfway through the scan, or just before its end.
    const auto inScan = [&](const std::string& marker, bool atEnd) {
        JpegParts changed = parts;
        changed.Data.insert(atEnd ? parts.Data.size() - 2 : parts.Data.find("\xFF\xD3", parts.Data.size() / 2) + 2,
                            marker);
        return changed.Joined();
    };
    std::string otherTables = parts.Find('\xDB');
    otherTables[5] = char(otherTables[5] + 1);
    std::string everyAlone = "\xFF\xD8";
    for (std::size_t at = 0; at < parts.Segments.size(); ++at)
        everyAlone +=
            (at % 2 ? std::string("\xFF\x01") : std::string{'\xFF', char(0xD0 + at % 8)}) + parts.Segments[at];
    everyAlone += "\xFF\xD7" + parts.Scan + parts.Data;

    struct Case {
        const char* Name;
        std::string File;
        bool IsInStrips;
        bool MayWarn = false;
    };
    const std::vector<Case> cases{
        {"as written", parts.Joined(), true},
        {"RST0 after SOI", parts.With(0, "\xFF\xD0"), true},
        {"TEM after SOI", parts.With(0, std::string("\xFF\x01", 2)), true},
        {"a marker that stands alone before every segment", everyAlone, true},
        {"fill bytes before every marker", parts.Joined("\xFF\xFF\xFF"), true},
        {"a frame hidden in a table", WithDecoyFrame(parts), true},
        {"a table defined again before the scan", parts.With(parts.Segments.size(), otherTables), true},
        {"a comment whose length counts only itself", parts.With(0, std::string("\xFF\xFE\0\x02", 4)), true},
        {"a comment too short for its length", parts.With(0, std::string("\xFF\xFE\0\0", 4)), false},
        {"bytes between segments", parts.With(1, "\x12\x34"), false, true},
        {"tables defined between two intervals", inScan(parts.Find('\xC4'), false), false, true},
        {"a restart interval defined between two intervals", inScan(parts.Find('\xDD'), false), false, true},
        {"TEM between two intervals", inScan(std::string("\xFF\x01", 2), false), false, true},
        {"tables defined after the last interval", inScan(otherTables, true), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        ImageFramePtr frame;
        EXPECT_EQ(RanInStrips([&] { frame = Decode(test.File); }), hasCores && test.IsInStrips);
        EXPECT_TRUE(SamplesOf(*frame) == DecodeWithDjpeg(test.File, {}, test.MayWarn));
    }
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
