#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/Frames.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Metadata/Reader/EmbeddedImages.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Workers.h"

#include <QColorSpace>
#include <QtEndian>

#include <array>
#include <future>
#include <random>
#include <set>
#include <system_error>
#include <tuple>

#include <gtest/gtest.h>
#include <malloc.h>
#include <sched.h>
#include <zlib.h>

namespace Vistaloom::Testing {
namespace {

using enum CustomExportPixelFormat;
using namespace std::string_literals;

struct Source {
    const char* Name;
    QImage Image;
    bool IsCmyk = false;
};

std::vector<Source> Sources() {
    const QSize size{37, 21};
    return {{"8-bit", TransparentCard(size)},
            {"float", TransparentCard(size).convertToFormat(QImage::Format_RGBA32FPx4_Premultiplied)},
            {"CMYK", CmykCard(size), true}};
}

QByteArray Encode(CustomExportImageFormat format, const EncoderPixelSource& source, EncoderSettings settings) {
    ByteArrayEncoderOutput output;
    const EncoderFrame frame{&source};
    MakeInProcessEncoder(format)->Encode({&frame, 1}, settings, output, {});
    return output.Bytes();
}

ColorModel ModelOf(const CustomExportPixelFormatInfo& info) {
    using enum CustomExportPixelFormatColorType;
    return info.ColorType == Gray ? ColorModel::Gray : info.IsCmyk() ? ColorModel::Cmyk : ColorModel::Rgb;
}

/// Each writer, with each of its pixel formats, from each source that fits it: the file reads back as it was meant.
TEST(Writers, WriteEveryPixelFormatTheyAllow) {
    for (const ExportImageFormatRow& row : ExportImageFormatHelper::Formats()) {
        if (!MakeInProcessEncoder(row.Format))
            continue;
        for (const CustomExportPixelFormat pixelFormat : row.AllowedPixelFormats) {
            const CustomExportPixelFormatInfo& info = *ExportImageFormatHelper::GetExportPixelFormatInfo(pixelFormat);
            for (const Source& source : Sources()) {
                if (source.IsCmyk != info.IsCmyk())
                    continue;
                SCOPED_TRACE(testing::Message()
                             << row.Extension << " " << info.Name.toStdString() << " from " << source.Name);
                const WholeImagePixelSource pixels(source.Image, source.IsCmyk);
                const bool isIndexed = info.ColorType == CustomExportPixelFormatColorType::Indexed;
                EncoderSettings settings{.PixelFormat = pixelFormat, .DpiX = 300, .DpiY = 150};
                // A palette's colours are in a space too: its profile stands where readers look for it.
                if (row.SupportsEmbeddedColorProfiles)
                    settings.IccProfile = ColorProfile::DefaultFor(ModelOf(info))->IccBytes();
                const QByteArray file = Encode(row.Format, pixels, settings);

                const DecodedImage decoded = DecodeImage(MediaInput::FromBytes(file));
                const ImageFrame& frame = *decoded.Frame;
                EXPECT_EQ(frame.FullSize, source.Image.size());
                const CustomPixelFormatInfo& stored = frame.OriginalPixelFormatInfo;
                EXPECT_EQ(stored.BitsPerPixel, static_cast<std::uint32_t>(info.BitsPerPixel));
                EXPECT_EQ(stored.IsCmyk, info.IsCmyk());
                EXPECT_EQ(stored.NumericRepresentation == CustomPixelNumericRepresentation::Indexed, isIndexed);
                if (!isIndexed)
                    EXPECT_EQ(stored.SupportsTransparency, info.HasAlpha());
                EXPECT_EQ(frame.Color.IccProfile, settings.IccProfile);
                const std::optional<ImageResolution> dpi = GetCommonImageMetadata(MediaInput::FromBytes(file)).Dpi;
                if (info.IsCmyk()) {
                    // Cyan, magenta, yellow and black ink in the four quarters.
                    const std::vector<float> ink = SamplesAt(frame, 0, 0);
                    EXPECT_GT(ink[0], 0.9F);
                    EXPECT_LT(ink[1], 0.1F);
                    EXPECT_GT(SamplesAt(frame, source.Image.width() - 1, source.Image.height() - 1)[3], 0.9F);
                } else if (info.ColorType != CustomExportPixelFormatColorType::Gray && info.BitsPerPixel >= 4) {
                    EXPECT_EQ(Quarters(frame), "RGBY");
                    // A bitmap's palette has no alpha.
                    const bool isTransparent =
                        info.HasAlpha() || (isIndexed && row.Format != CustomExportImageFormat::Bmp);
                    EXPECT_EQ(ColorAt(frame, 0, 0), isTransparent ? '.' : 'W');
                }
                // Lossless pixels come back as they were, half-transparent ones too.
                if (!row.SupportsImageQuality && info.HasAlpha()) {
                    const std::vector<float> half =
                        SamplesAt(frame, source.Image.width() - 1, source.Image.height() - 1);
                    EXPECT_NEAR(half[3], 128 / 255.0F, 1 / 8192.0F); // s2.13 holds no finer step.
                    EXPECT_EQ(half[2], 0.0F);
                    EXPECT_EQ(half[0], 1.0F);
                }
                // GIF has no resolution; a CMYK JPEG has it only in EXIF.
                if (row.Format != CustomExportImageFormat::Gif &&
                    (row.Format != CustomExportImageFormat::Jpeg || !info.IsCmyk())) {
                    ASSERT_TRUE(dpi);
                    EXPECT_NEAR(dpi->X, 300, 0.05);
                    EXPECT_NEAR(dpi->Y, 150, 0.05);
                }
            }
        }
    }
}

/// A resolution beyond what the file's field holds is written as the largest it holds, never as a wrapped number.
TEST(Writers, AHugeResolutionIsTheLargestTheFileHolds) {
    const WholeImagePixelSource pixels(Sources().front().Image, false);
    for (const auto format : {CustomExportImageFormat::Png, CustomExportImageFormat::Bmp}) {
        for (const double dpi : {1e12, 1e300}) {
            const QByteArray file = Encode(format, pixels, {.DpiX = dpi, .DpiY = 72});
            const std::optional<ImageResolution> read = GetCommonImageMetadata(MediaInput::FromBytes(file)).Dpi;
            ASSERT_TRUE(read);
            EXPECT_NEAR(read->X, std::numeric_limits<std::int32_t>::max() * 0.0254, 1);
            EXPECT_NEAR(read->Y, 72, 0.05);
        }
    }
    EXPECT_EQ(PixelsPerMetre(300), 11811U);
    EXPECT_EQ(PixelsPerMetre(-5), 0U);
}

/// The filter byte of each row of a PNG's pixels.
std::vector<int> PngRowFilters(const QByteArray& file, int rowBytes) {
    QByteArray compressed;
    for (qsizetype at = 8; at + 8 <= file.size();) {
        const auto length = qFromBigEndian<quint32>(file.constData() + at);
        if (file.mid(at + 4, 4) == "IDAT")
            compressed += file.mid(at + 8, length);
        at += 12 + length;
    }
    QByteArray pixels(1 << 20, '\0');
    uLongf size = static_cast<uLongf>(pixels.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(pixels.data()), &size,
                         reinterpret_cast<const Bytef*>(compressed.constData()), compressed.size()),
              Z_OK);
    std::vector<int> filters;
    for (uLongf at = 0; at < size; at += rowBytes + 1)
        filters.push_back(pixels[static_cast<qsizetype>(at)]);
    return filters;
}

TEST(Writers, PngFiltersAreThoseAsked) {
    const WholeImagePixelSource pixels(TransparentCard({64, 40}));
    const auto filtersOf = [&](CustomPngCompression compression) {
        const QByteArray file =
            Encode(CustomExportImageFormat::Png, pixels, {.PixelFormat = RGB24Bit, .PngCompression = compression});
        const std::vector<int> filters = PngRowFilters(file, 64 * 3);
        return std::set<int>(filters.begin(), filters.end());
    };
    EXPECT_EQ(filtersOf(CustomPngCompression::None), std::set<int>{0});
    EXPECT_EQ(filtersOf(CustomPngCompression::Sub), std::set<int>{1});
    EXPECT_EQ(filtersOf(CustomPngCompression::Up), std::set<int>{2});
    EXPECT_EQ(filtersOf(CustomPngCompression::Average), std::set<int>{3});
    EXPECT_EQ(filtersOf(CustomPngCompression::Paeth), std::set<int>{4});
    // Adaptive filtering picks per row, and the flat rows of the card suit more than one filter.
    EXPECT_GT(filtersOf(CustomPngCompression::Maximum).size(), 1U);
}

/// The sampling factors of the first component, from the start of frame.
std::pair<int, int> JpegLumaSampling(const QByteArray& file) {
    for (qsizetype at = 2; at + 4 < file.size();) {
        const auto marker = static_cast<std::uint8_t>(file[at + 1]);
        const int length = qFromBigEndian<quint16>(file.constData() + at + 2);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            const auto factors = static_cast<std::uint8_t>(file[at + 11]);
            return {factors >> 4, factors & 15};
        }
        at += 2 + length;
    }
    return {};
}

TEST(Writers, JpegTakesSubsamplingAndQuality) {
    const WholeImagePixelSource pixels(TestCard({64, 48}));
    const auto jpeg = [&](CustomJpegSubsamplingMode mode, float quality) {
        return Encode(CustomExportImageFormat::Jpeg, pixels,
                      {.PixelFormat = RGB24Bit, .Quality = quality, .JpegSubsampling = mode});
    };
    using enum CustomJpegSubsamplingMode;
    const std::vector<std::pair<CustomJpegSubsamplingMode, std::pair<int, int>>> cases{
        {Default, {2, 2}}, {YCbCr420, {2, 2}}, {YCbCr422, {2, 1}}, {YCbCr444, {1, 1}}, {YCbCr440, {1, 2}}};
    for (const auto& [mode, factors] : cases)
        EXPECT_EQ(JpegLumaSampling(jpeg(mode, 0.9F)), factors) << static_cast<int>(mode);
    EXPECT_LT(jpeg(YCbCr444, 0.3F).size(), jpeg(YCbCr444, 1.0F).size());
}

/// The restart interval that a JPEG's header gives, and how many restart markers its scan holds.
std::pair<int, int> RestartsOf(const QByteArray& file) {
    int interval = 0;
    for (qsizetype at = 2; at + 4 < file.size();) {
        const auto marker = static_cast<std::uint8_t>(file[at + 1]);
        const int length = qFromBigEndian<quint16>(file.constData() + at + 2);
        if (marker == 0xDD)
            interval = qFromBigEndian<quint16>(file.constData() + at + 4);
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        int markers = 0;
        for (; at + 1 < file.size(); ++at)
            markers += file[at] == '\xFF' && (file[at + 1] & 0xF8) == 0xD0;
        return {interval, markers};
    }
    return {};
}

/// A picture large enough to be written in strips, with sides that no block divides, in each layout: the file is one
/// stream that readers take without a warning, and its pixels are those of cjpeg's single stream to the bit.
TEST(Writers, JpegInStripsHasThePixelsOfOneStream) {
    const QSize size{1203, 917};
    const QImage picture = GrainyPicture(size);
    const TemporaryFolder folder;
    using enum CustomJpegSubsamplingMode;
    struct Case {
        CustomExportPixelFormat Format;
        CustomJpegSubsamplingMode Subsampling;
        const char* Sampling;
        QSize Block;
    };
    const std::vector<Case> cases{{RGB24Bit, Default, "2x2", {16, 16}}, {RGB24Bit, YCbCr422, "2x1", {16, 8}},
                                  {RGB24Bit, YCbCr444, "1x1", {8, 8}},  {RGB24Bit, YCbCr440, "1x2", {8, 16}},
                                  {Gray8Bit, Default, "1x1", {8, 8}},   {CMYK32Bit, Default, "", {8, 8}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(test.Format) << " " << test.Sampling);
        const bool isCmyk = test.Format == CMYK32Bit;
        const QImage pixels = test.Format == Gray8Bit ? picture.convertToFormat(QImage::Format_Grayscale8)
                              : isCmyk                ? CmykCard(size)
                                                      : picture;
        const QByteArray ours =
            Encode(CustomExportImageFormat::Jpeg, WholeImagePixelSource(pixels, isCmyk),
                   {.PixelFormat = test.Format, .Quality = 0.9F, .JpegSubsampling = test.Subsampling});
        // An interval for each row of blocks.
        const int blocksAcross = (size.width() + test.Block.width() - 1) / test.Block.width();
        const int rowsOfBlocks = (size.height() + test.Block.height() - 1) / test.Block.height();
        EXPECT_EQ(RestartsOf(ours), std::pair(blocksAcross, rowsOfBlocks - 1));

        const std::string file = folder.Write("strips.jpg", ours.toStdString());
        RunTool("vips", {"copy", QString::fromStdString(file) + "[fail-on=warning]",
                         QString::fromStdString(folder / "copy.v")});
        const auto decoded = Decode(ours.toStdString());
        EXPECT_FALSE(decoded->IsIncomplete);
        if (isCmyk) {
            // Each quarter has its one ink.
            for (int quarter = 0; quarter < 4; ++quarter) {
                const std::vector<float> inks = SamplesAt(*decoded, size.width() * (1 + 2 * (quarter % 2)) / 4,
                                                          size.height() * (1 + 2 * (quarter / 2)) / 4);
                for (int ink = 0; ink < 4; ++ink)
                    EXPECT_NEAR(inks[ink], ink == quarter ? 1 : 0, 0.1) << quarter;
            }
            continue;
        }
        const std::string reference = MakeJpegWithCjpeg(pixels, {"-quality", "90", "-sample", test.Sampling});
        EXPECT_TRUE(DecodeWithDjpeg(ours.toStdString()) == DecodeWithDjpeg(reference));
    }
}

/// Holds, while it lives, the room for blocks of `size` that the heap of this thread has free, as earlier work in the
/// process leaves it: glibc serves a block from there before it maps one, whatever its size.
class HeapRoomTaken {
public:
    explicit HeapRoomTaken(std::size_t size) {
        for (int taken = 0; taken < 256; ++taken) {
            const std::size_t mapped = mallinfo2().hblkhd;
            void* block = std::malloc(size);
            if (!block || mallinfo2().hblkhd > mapped) {
                std::free(block);
                return;
            }
            blocks.push_back(block);
        }
    }
    ~HeapRoomTaken() {
        for (void* block : blocks)
            std::free(block);
    }
    HeapRoomTaken(const HeapRoomTaken&) = delete;
    HeapRoomTaken& operator=(const HeapRoomTaken&) = delete;

private:
    std::vector<void*> blocks;
};

/// An output made in memory grows apart from the heaps, even once a large block freed has raised the size from which
/// glibc maps blocks apart: grown in a thread's heap, it would leave that heap's top behind when it goes.
TEST(Writers, AnOutputInMemoryGrowsApartFromTheHeaps) {
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "The sanitizer has an allocator of its own.";
#endif
    // A mapped block of 8 MB, once freed, raises glibc's threshold to its size.
    void* volatile large = std::malloc(std::size_t{8} << 20);
    std::free(large);
    // What an earlier test freed is no part of the heap's growth: the output's room of some 32 MB is not found there.
    const HeapRoomTaken earlier((std::size_t{32} << 20) + (std::size_t{1} << 16));
    const struct mallinfo2 before = mallinfo2();
    ByteArrayEncoderOutput output;
    const std::vector<char> piece(std::size_t{64} << 10, 'x');
    for (int i = 0; i < 32; ++i)
        output.Write(piece.data(), piece.size());
    const struct mallinfo2 after = mallinfo2();
    EXPECT_EQ(output.Bytes().size(), 32 * qsizetype{64} << 10);
    EXPECT_GE(after.hblkhd - before.hblkhd, std::size_t{2} << 20);
    EXPECT_LT(after.uordblks - std::min(after.uordblks, before.uordblks), std::size_t{256} << 10);
}

TEST(Writers, CarryMetadataBlocks) {
    const WholeImagePixelSource pixels(TestCard({16, 16}));
    EncoderSettings settings{.PixelFormat = RGB24Bit};
    settings.Metadata.Xmp =
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title><rdf:Alt><rdf:li xml:lang="x-default">Harbour</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>)";
    for (const auto format : {CustomExportImageFormat::Jpeg, CustomExportImageFormat::Png}) {
        const QByteArray file = Encode(format, pixels, settings);
        EXPECT_TRUE(file.contains(settings.Metadata.Xmp)) << static_cast<int>(format);
    }
}

/// The EXIF block of a JPEG's APP1, as the encoders take it.
QByteArray ExifOf(const std::string& jpeg) {
    const auto at = jpeg.find("Exif\0\0"s);
    const auto length = qFromBigEndian<std::uint16_t>(jpeg.data() + at - 2);
    return QByteArray::fromStdString(jpeg.substr(at + 6, length - 8));
}

// A large frame's palette is dithered in bands side by side: each band as faithful as the whole was, and no row of a
// picture that is alike from top to bottom, where two bands meet or elsewhere, further from it than the rest. Blocks
// of 8 x 8 pixels are compared, as dithering moves a pixel's error onto its neighbours.
TEST(Writers, ALargeGifIsDitheredAlikeEverywhere) {
    QImage grain({2400, 1800}, QImage::Format_RGB32);
    std::minstd_rand random;
    for (int y = 0; y < grain.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grain.scanLine(y));
        for (int x = 0; x < grain.width(); ++x) {
            const auto noise = static_cast<int>(random() % 20);
            row[x] = qRgb(x / 10 % 236 + noise, 120 + noise, x / 3 % 236 + noise);
        }
    }
    const WholeImagePixelSource pixels(grain);
    const EncoderFrame frame{&pixels};
    ByteArrayEncoderOutput output;
    MakeEncoder(CustomExportImageFormat::Gif)->Encode({&frame, 1}, {}, output, {});
    const ImageFramePtr decoded = DecodeImage(MediaInput::FromBytes(output.Bytes())).Frame;
    ASSERT_EQ(decoded->Pixels.Format(), PixelFormat::Bgra8);
    ASSERT_EQ(decoded->Pixels.Size(), grain.size());

    constexpr int block = 8;
    double all = 0, worstRow = 0;
    int worstAt = 0;
    for (int top = 0; top < grain.height(); top += block) {
        double row = 0;
        for (int left = 0; left < grain.width(); left += block) {
            std::array<double, 3> difference{};
            for (int y = top; y < top + block; ++y) {
                const auto* expected = reinterpret_cast<const QRgb*>(grain.constScanLine(y));
                const std::uint8_t* got = decoded->Pixels.Row(y);
                for (int x = left; x < left + block; ++x) {
                    difference[0] += qBlue(expected[x]) - got[4 * x];
                    difference[1] += qGreen(expected[x]) - got[4 * x + 1];
                    difference[2] += qRed(expected[x]) - got[4 * x + 2];
                }
            }
            for (const double sum : difference)
                row += sum * sum / (block * block * block * block);
        }
        row /= 3.0 * grain.width() / block;
        all += row;
        if (row > worstRow)
            std::tie(worstRow, worstAt) = std::pair{row, top};
    }
    all /= grain.height() / block;
    // 0.34 dithered whole, and 0.53 with each band's dithering shaped by its edges, as a small picture's is.
    EXPECT_LT(std::sqrt(all), 0.4);
    EXPECT_LT(std::sqrt(worstRow), 1.25 * std::sqrt(all)) << "rows from " << worstAt;

    // A palette of one colour is remapped in bands too.
    const WholeImagePixelSource solid(SolidImage(grain.size(), QColor(10, 200, 30)));
    const EncoderFrame solidFrame{&solid};
    ByteArrayEncoderOutput solidOutput;
    MakeEncoder(CustomExportImageFormat::Gif)->Encode({&solidFrame, 1}, {}, solidOutput, {});
    const ImageFramePtr solidDecoded = DecodeImage(MediaInput::FromBytes(solidOutput.Bytes())).Frame;
    for (const QPoint at : {QPoint(0, 0), QPoint(1200, 900), QPoint(2399, 1799)}) {
        const std::uint8_t* pixel = solidDecoded->Pixels.Row(at.y()) + 4 * at.x();
        EXPECT_EQ((std::array<int, 3>{pixel[2], pixel[1], pixel[0]}), (std::array<int, 3>{10, 200, 30}));
    }
}

// A picture larger than a tile is a grid of tiles coded apart, as cameras write it: our reader, libheif's own tool and
// the properties see the picture whole, with its profile, blocks and thumbnail.
// The worker is handed its pixels packed a strip at a time on every core: pages of several strips each come back
// bit for bit, each row in its place and each page after the one before it.
TEST(Writers, TiffPagesOfManyStripsKeepEveryPixel) {
    const QImage first = GrainyPicture({2048, 1100});
    const QImage second = GrainyPicture({1500, 2900}).mirrored(true, false);
    const WholeImagePixelSource firstPixels(first), secondPixels(second);
    const std::array frames{EncoderFrame{&firstPixels}, EncoderFrame{&secondPixels}};
    ByteArrayEncoderOutput output;
    MakeEncoder(CustomExportImageFormat::Tiff)->Encode(frames, {.PixelFormat = RGB24Bit}, output, {});

    const MediaInput input = MediaInput::FromBytes(output.Bytes());
    for (const auto& [page, picture] : {std::pair{0U, &first}, {1U, &second}}) {
        SCOPED_TRACE(page);
        const ImageFramePtr decoded = DecodeImage(input, {.FrameIndex = page}).Frame;
        ASSERT_EQ(decoded->FullSize, picture->size());
        ASSERT_EQ(decoded->Pixels.Format(), PixelFormat::Bgra8);
        int wrongRows = 0;
        for (int y = 0; y < picture->height(); ++y) {
            const auto* expected = reinterpret_cast<const QRgb*>(picture->constScanLine(y));
            const std::uint8_t* got = decoded->Pixels.Row(y);
            for (int x = 0; x < picture->width(); ++x)
                if (qRed(expected[x]) != got[4 * x + 2] || qGreen(expected[x]) != got[4 * x + 1] ||
                    qBlue(expected[x]) != got[4 * x]) {
                    ++wrongRows;
                    break;
                }
        }
        EXPECT_EQ(wrongRows, 0);
    }
}

TEST(Writers, HeicOfManyTilesReadsBackWhole) {
    const QImage card = TestCard({1100, 700}).convertToFormat(QImage::Format_RGB32);
    const WholeImagePixelSource pixels(card);
    EncoderSettings settings{.PixelFormat = RGB32Bit, .Quality = 0.9F, .EmbedThumbnail = true};
    settings.IccProfile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    settings.Metadata.Exif = ExifOf(MakeJpeg({.DateTaken = "2024:05:06 07:08:09"}));
    settings.Metadata.Xmp =
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title><rdf:Alt><rdf:li xml:lang="x-default">Harbour</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>)";
    ByteArrayEncoderOutput output;
    const EncoderFrame frame{&pixels};
    MakeEncoder(CustomExportImageFormat::Heic)->Encode({&frame, 1}, settings, output, {});
    const QByteArray file = output.Bytes();
    EXPECT_TRUE(file.contains("grid"));

    const MediaInput input = MediaInput::FromBytes(file);
    const ImageFramePtr decoded = DecodeImage(input).Frame;
    ASSERT_EQ(decoded->FullSize, card.size());
    EXPECT_EQ(Quarters(*decoded), "RGBY");
    EXPECT_EQ(decoded->Color.IccProfile, settings.IccProfile);
    // Every tile in its place, to within what the coding changes.
    for (const QPoint at : {QPoint(10, 10), QPoint(600, 100), QPoint(1090, 690), QPoint(530, 520)}) {
        const QColor expected = card.pixelColor(at);
        const std::vector<float> got = SamplesAt(*decoded, at.x(), at.y());
        EXPECT_NEAR(got[0], expected.redF(), 0.05) << at.x() << "," << at.y();
        EXPECT_NEAR(got[1], expected.greenF(), 0.05) << at.x() << "," << at.y();
        EXPECT_NEAR(got[2], expected.blueF(), 0.05) << at.x() << "," << at.y();
    }
    const PropertyMap properties = ReadImageProperties(input, {PropertyKeys::DateTaken, PropertyKeys::Title});
    EXPECT_TRUE(properties.contains(PropertyKeys::DateTaken));
    EXPECT_TRUE(properties.contains(PropertyKeys::Title));
    const ImageFramePtr thumbnail = DecodeEmbeddedImage(input, EmbeddedImageKind::FrameThumbnail, 0, {});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->FullSize, QSize(160, 102));

    const TemporaryFolder folder;
    RunTool("heif-convert", {QString::fromStdString(folder.Write("grid.heic", file.toStdString()).string()),
                             QString::fromStdString((folder / "grid.png").string())});
    const ImageFramePtr theirs = DecodeImage(MediaInput::Open(folder / "grid.png")).Frame;
    EXPECT_EQ(theirs->FullSize, card.size());
    EXPECT_EQ(Quarters(*theirs), "RGBY");
}

// A grid's thumbnail is coded at even sides, which 4:2:0 chroma needs: libheif wraps a picture of an odd side in a
// derived item of its own, and the thumbnail of a 3:2 photo failed the whole export. A picture no larger than a
// thumbnail has none, where libheif's refusal of one failed the export too.
TEST(Writers, AHeicGridsThumbnailComesAtEvenSidesOfAnyShapeAndAPictureNoLargerHasNone) {
    for (const auto& [size, thumbnailSize] : {std::pair{QSize(1500, 1000), QSize(160, 106)},
                                              {QSize(1000, 1500), QSize(106, 160)},
                                              {QSize(1100, 700), QSize(160, 102)},
                                              {QSize(400, 300), QSize(160, 120)},
                                              {QSize(160, 120), QSize()},
                                              {QSize(2, 2), QSize()},
                                              {QSize(1, 1), QSize()}}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const WholeImagePixelSource pixels(TestCard(size).convertToFormat(QImage::Format_RGB32));
        ByteArrayEncoderOutput output;
        const EncoderFrame frame{&pixels};
        MakeEncoder(CustomExportImageFormat::Heic)
            ->Encode({&frame, 1}, {.PixelFormat = RGB32Bit, .Quality = 0.9F, .EmbedThumbnail = true}, output, {});
        const MediaInput input = MediaInput::FromBytes(output.Bytes());
        EXPECT_EQ(DecodeImage(input).Frame->FullSize, size);
        if (thumbnailSize.isEmpty()) {
            EXPECT_THROW(DecodeEmbeddedImage(input, EmbeddedImageKind::FrameThumbnail, 0, {}), MediaLoadError);
            continue;
        }
        const ImageFramePtr thumbnail = DecodeEmbeddedImage(input, EmbeddedImageKind::FrameThumbnail, 0, {});
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->FullSize, thumbnailSize);
    }
}

// Each row of a grainy picture comes back from its own place and near to what it was, in the tiles inside and in those
// at the edges, which the coder fills past the picture.
TEST(Writers, HeicOfManyTilesKeepsEveryRowInPlace) {
    const QImage grain = GrainyPicture({1100, 700});
    const WholeImagePixelSource pixels(grain);
    const EncoderSettings settings{.PixelFormat = RGB32Bit, .Quality = 0.9F};
    ByteArrayEncoderOutput output;
    const EncoderFrame frame{&pixels};
    MakeEncoder(CustomExportImageFormat::Heic)->Encode({&frame, 1}, settings, output, {});
    ASSERT_TRUE(output.Bytes().contains("grid"));

    const ImageFramePtr decoded = DecodeImage(MediaInput::FromBytes(output.Bytes())).Frame;
    ASSERT_EQ(decoded->FullSize, grain.size());
    ASSERT_EQ(decoded->Pixels.Format(), PixelFormat::Bgra8);
    double worst = 0;
    int worstRow = 0;
    for (int y = 0; y < grain.height(); ++y) {
        const auto* expected = reinterpret_cast<const QRgb*>(grain.constScanLine(y));
        const std::uint8_t* got = decoded->Pixels.Row(y);
        double squares = 0;
        for (int x = 0; x < grain.width(); ++x)
            for (const auto& [want, have] : {std::pair{qRed(expected[x]), got[4 * x + 2]},
                                             {qGreen(expected[x]), got[4 * x + 1]},
                                             {qBlue(expected[x]), got[4 * x]}})
                squares += double(want - have) * double(want - have);
        if (squares / (3.0 * grain.width()) > worst)
            std::tie(worst, worstRow) = std::pair{squares / (3.0 * grain.width()), y};
    }
    // Grain in the wrong place would be some 8 levels off in each sample.
    EXPECT_LT(worst, 2.0) << "row " << worstRow;
}

// No decoder smooths the edges where two tiles meet, so at low quality the blocks along them are coded finer: the same
// pixels have no more error at a seam than inside a tile, where the picture is coded from half a tile further on.
TEST(Writers, HeicTileSeamsHaveNoMoreErrorThanTheInsideOfATile) {
    constexpr int side = 2048, shift = 256, band = 4;
    const QImage leaves = LeavesPicture({side + shift, side + shift});
    for (const float quality : {0.2F, 0.4F}) {
        SCOPED_TRACE(quality);
        // The squared error of each pixel of that part of the picture.
        const auto errorsOf = [&](int from) {
            const QImage part = leaves.copy(from, from, side, side);
            const WholeImagePixelSource pixels(part);
            const EncoderFrame frame{&pixels};
            ByteArrayEncoderOutput output;
            MakeEncoder(CustomExportImageFormat::Heic)
                ->Encode({&frame, 1}, {.PixelFormat = RGB32Bit, .Quality = quality}, output, {});
            const ImageFramePtr decoded = DecodeImage(MediaInput::FromBytes(output.Bytes())).Frame;
            EXPECT_EQ(decoded->Pixels.Format(), PixelFormat::Bgra8);
            std::vector<double> errors(std::size_t(side) * side);
            for (int y = 0; y < side; ++y) {
                const auto* expected = reinterpret_cast<const QRgb*>(part.constScanLine(y));
                const std::uint8_t* got = decoded->Pixels.Row(y);
                for (int x = 0; x < side; ++x)
                    for (const auto& [want, have] : {std::pair{qRed(expected[x]), got[4 * x + 2]},
                                                     {qGreen(expected[x]), got[4 * x + 1]},
                                                     {qBlue(expected[x]), got[4 * x]}})
                        errors[std::size_t(y) * side + x] += double(want - have) * double(want - have);
            }
            return errors;
        };
        const std::vector<double> atSeams = errorsOf(0), inside = errorsOf(shift);
        const auto isNearSeam = [](int at) { return std::abs((at + 256) % 512 - 256 + 0.5) < band; };
        double seams = 0, same = 0, elsewhere = 0, count = 0, elsewhereCount = 0;
        for (int y = shift; y < side; ++y)
            for (int x = shift; x < side; ++x) {
                const double error = atSeams[std::size_t(y) * side + x];
                if (isNearSeam(x) || isNearSeam(y)) {
                    seams += error;
                    same += inside[std::size_t(y - shift) * side + (x - shift)];
                    ++count;
                } else {
                    elsewhere += error;
                    ++elsewhereCount;
                }
            }
        // Unmended, 1.04 at quality 40 and 1.08 at 20.
        EXPECT_LT(seams / same, 1.02);
        EXPECT_LT(seams / count / (elsewhere / elsewhereCount), 1.1);
    }
}

// The blocks along a seam are coded finer only where the deblocking filter could have smoothed the edge inside a tile:
// grain, which the filter leaves alone, costs no more at the seams than inside the tiles. Unmended, the picture with
// grain along the seams took 1.034 times the bytes at quality 40 and 1.022 at 50.
TEST(Writers, HeicGrainAlongTheSeamsCostsNoMoreThanInsideTheTiles) {
    constexpr int side = 2048, tile = 512, strip = 16;
    // Grain over a gradient, in three strips down the picture and three across, from `at` on a tile's side apart.
    const auto stripsAt = [&](int at) {
        QImage image(side, side, QImage::Format_RGB32);
        std::minstd_rand random;
        const auto isInStrip = [&](int place) {
            const int from = place - at + strip;
            return from >= 0 && from / tile < 3 && from % tile < 2 * strip;
        };
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                const int grain = isInStrip(x) || isInStrip(y) ? static_cast<int>(random() % 64) : 0;
                row[x] = qRgb(x / 16 + grain, y / 16 + grain, (x + y) / 32 + grain);
            }
        }
        return image;
    };
    const QImage atSeams = stripsAt(tile), inside = stripsAt(tile + tile / 2);
    for (const float quality : {0.4F, 0.5F}) {
        SCOPED_TRACE(quality);
        const auto bytesOf = [&](const QImage& picture) {
            const WholeImagePixelSource pixels(picture);
            const EncoderFrame frame{&pixels};
            ByteArrayEncoderOutput output;
            MakeEncoder(CustomExportImageFormat::Heic)
                ->Encode({&frame, 1}, {.PixelFormat = RGB32Bit, .Quality = quality}, output, {});
            EXPECT_TRUE(output.Bytes().contains("grid"));
            return double(output.Bytes().size());
        };
        EXPECT_LT(bytesOf(atSeams) / bytesOf(inside), 1.01);
    }
}

// Below high quality a grid of tiles costs few more bytes than heif-enc's one picture for as near a copy of a detailed
// picture, and at the lowest qualities, where a tile's own costs outweigh its picture, a picture is coded whole.
// Unmended, 1.11 and 1.08 times its size for the leaves at quality 40 and 60, and at 20 1.05 times for the leaves and
// 2.2 times for the grain.
TEST(Writers, AHeicBelowHighQualityIsAsSmallAsHeifEncsForAsGoodAPicture) {
    constexpr int side = 2048;
    const QImage leaves = LeavesPicture({side, side}).convertToFormat(QImage::Format_RGB32),
                 grain = GrainyPicture({side, side});
    const TemporaryFolder folder;
    for (const auto& [picture, quality, isGrid] :
         {std::tuple{&leaves, 40, true}, {&leaves, 60, true}, {&leaves, 20, false}, {&grain, 20, false}}) {
        SCOPED_TRACE(quality);
        const auto png = folder.Write("picture.png", MakePng(*picture));
        const auto peakSignalToNoise = [&](const QByteArray& file) {
            const ImageFramePtr decoded = DecodeImage(MediaInput::FromBytes(file)).Frame;
            EXPECT_EQ(decoded->Pixels.Format(), PixelFormat::Bgra8);
            double squares = 0;
            for (int y = 0; y < side; ++y) {
                const auto* expected = reinterpret_cast<const QRgb*>(picture->constScanLine(y));
                const std::uint8_t* got = decoded->Pixels.Row(y);
                for (int x = 0; x < side; ++x)
                    for (const auto& [want, have] : {std::pair{qRed(expected[x]), got[4 * x + 2]},
                                                     {qGreen(expected[x]), got[4 * x + 1]},
                                                     {qBlue(expected[x]), got[4 * x]}})
                        squares += double(want - have) * double(want - have);
            }
            return 10 * std::log10(255.0 * 255.0 * 3 * side * side / squares);
        };
        const WholeImagePixelSource pixels(*picture);
        const EncoderFrame frame{&pixels};
        ByteArrayEncoderOutput output;
        MakeEncoder(CustomExportImageFormat::Heic)
            ->Encode({&frame, 1}, {.PixelFormat = RGB32Bit, .Quality = float(quality) / 100}, output, {});
        EXPECT_EQ(output.Bytes().contains("grid"), isGrid);
        const auto peer = folder / "peer.heic";
        RunTool("heif-enc", {"-q", QString::number(quality), QString::fromStdString(png.string()), "-o",
                             QString::fromStdString(peer.string())});
        const QByteArray theirs = QByteArray::fromStdString(folder.Read("peer.heic"));
        EXPECT_LT(double(output.Bytes().size()) / double(theirs.size()), 1.05);
        EXPECT_GT(peakSignalToNoise(output.Bytes()), peakSignalToNoise(theirs) - 0.1);
    }
}

// x265's threads run on the cores that the program was left, however many it starts, and the file is the same on any
// number of them: first on every core, then on half of them, which the worker inherits as it starts.
TEST(Writers, AHeicIsCodedOnTheCoresThatTheProgramWasGivenAndIsTheSameOnAnyNumber) {
    const cpu_set_t all = CoresOf(0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "This process runs on one core.";
    cpu_set_t half;
    CPU_ZERO(&half);
    for (int core = 0; CPU_COUNT(&half) < CPU_COUNT(&all) / 2; ++core)
        if (CPU_ISSET(core, &all))
            CPU_SET(core, &half);
    const QImage grain = GrainyPicture({1100, 700});
    const WholeImagePixelSource pixels(grain);
    const auto encode = [&] {
        ByteArrayEncoderOutput output;
        const EncoderFrame frame{&pixels};
        MakeEncoder(CustomExportImageFormat::Heic)
            ->Encode({&frame, 1}, {.PixelFormat = RGB32Bit, .Quality = 0.9F}, output, {});
        return output.Bytes();
    };
    // Also the workers' pool and this process's count of its cores are made here, on every core.
    const QByteArray onEveryCore = encode();
    ASSERT_TRUE(onEveryCore.contains("grid"));
    ASSERT_TRUE(StopEveryWorker());
    auto encoding = std::async(std::launch::async, [&] {
        if (sched_setaffinity(0, sizeof half, &half) != 0)
            throw std::system_error(errno, std::generic_category(), "Keeping to half the cores");
        return encode();
    });
    std::set<pid_t> outside;
    while (encoding.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        for (const pid_t worker : WorkerProcesses()) {
            std::error_code gone;
            for (const auto& task :
                 std::filesystem::directory_iterator("/proc/" + std::to_string(worker) + "/task", gone)) {
                const pid_t thread = std::stoi(task.path().filename());
                if (const cpu_set_t cores = CoresOf(thread); CPU_COUNT(&cores) > 0 && !CPU_EQUAL(&cores, &half))
                    outside.insert(thread);
            }
        }
    EXPECT_TRUE(encoding.get() == onEveryCore);
    // The tests after this one are served by workers on every core.
    EXPECT_TRUE(StopEveryWorker());
    if (!KernelFiltersCalls())
        GTEST_SKIP() << "This kernel has no seccomp filters: x265 moves its threads as it likes.";
    EXPECT_TRUE(outside.empty()) << outside.size() << " threads ran on other cores";
}

} // namespace
} // namespace Vistaloom::Testing
