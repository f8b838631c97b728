#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/OrientationPatch.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/ImageTranscoder.h"
#include "Imaging/Encoders/JpegQuality.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"

#include <QtEndian>

#include <map>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

/// Each tag of the first directory of a TIFF block, or of the second, the thumbnail's, with its value or where the
/// value is; 0 says whether the block is little-endian.
std::map<std::uint16_t, std::uint32_t> DirectoryEntries(const QByteArray& block, bool isSecond) {
    const bool isLittle = block.startsWith("II");
    const auto u = [&](qsizetype at, int size) -> std::uint32_t {
        const char* data = block.constData() + at;
        if (size == 2)
            return isLittle ? qFromLittleEndian<quint16>(data) : qFromBigEndian<quint16>(data);
        return isLittle ? qFromLittleEndian<quint32>(data) : qFromBigEndian<quint32>(data);
    };
    const std::uint32_t first = u(4, 4);
    const std::uint32_t directory = isSecond ? u(first + 2 + 12 * u(first, 2), 4) : first;
    std::map<std::uint16_t, std::uint32_t> entries;
    for (std::uint32_t index = 0; directory && index < u(directory, 2); ++index) {
        const qsizetype entry = directory + 2 + 12 * index;
        entries[std::uint16_t(u(entry, 2))] = u(entry + 2, 2) == 3 ? u(entry + 8, 2) : u(entry + 8, 4);
    }
    entries[0] = isLittle;
    return entries;
}

TEST(ExifPatch, ChangesValuesWhereTheyStandAndAppendsAThumbnail) {
    QByteArray jpeg = QByteArray::fromStdString(MakeJpeg({.Orientation = 6}));
    const QByteArray before = jpeg;
    EXPECT_EQ(ReadJpegOrientation(jpeg), 6);
    ASSERT_TRUE(SetJpegOrientation(jpeg, 3));
    EXPECT_EQ(ReadJpegOrientation(jpeg), 3);
    EXPECT_EQ(jpeg.size(), before.size());
    QByteArray untagged = QByteArray::fromStdString(MakeJpeg());
    EXPECT_FALSE(SetJpegOrientation(untagged, 3));

    const QByteArray thumbnail = QByteArray::fromStdString(MakeJpeg({.Size = {16, 12}}));
    const QByteArray block = PatchExif(MinimalExif(), {.Thumbnail = thumbnail});
    EXPECT_TRUE(block.endsWith(thumbnail));
    // Its directory has what the format asks of it, the resolution included: 72 dots per inch.
    const auto entries = DirectoryEntries(block, true);
    for (const std::uint16_t tag : {0x0103, 0x011A, 0x011B, 0x0128, 0x0201, 0x0202})
        EXPECT_TRUE(entries.contains(tag)) << std::hex << tag;
    EXPECT_EQ(entries.at(0x0128), 2u);
    const QByteArray x = block.mid(entries.at(0x011A), 8);
    const auto part = [&](int at) {
        return entries.at(0) ? qFromLittleEndian<quint32>(x.constData() + at)
                             : qFromBigEndian<quint32>(x.constData() + at);
    };
    EXPECT_EQ(double(part(0)) / part(4), 72.0);
    EXPECT_EQ(block.mid(entries.at(0x0201), entries.at(0x0202)), thumbnail);
    // Patching again drops the thumbnail's directory.
    const QByteArray dropped = PatchExif(block, {.Orientation = 1});
    EXPECT_EQ(dropped.size(), block.size());
    EXPECT_NE(dropped, block);
    EXPECT_TRUE(PatchExif("not a TIFF structure", {}).isEmpty());

    EXPECT_EQ(XmpWithOrientation(R"(<rdf:Description tiff:Orientation="6"/>)", 1),
              R"(<rdf:Description tiff:Orientation="1"/>)");
    EXPECT_EQ(XmpWithOrientation("<tiff:Orientation>8</tiff:Orientation>", 1),
              "<tiff:Orientation>1</tiff:Orientation>");
}

/// A JPEG that had no EXIF block and is given a thumbnail has one whose first directory holds what EXIF asks of it: the
/// picture's resolution and the chroma's positioning.
TEST(ExifPatch, ABlockMadeForAThumbnailHasWhatItsFirstDirectoryNeeds) {
    CustomExportOptions options;
    options.OutputFormat = CustomExportImageFormat::Jpeg;
    options.EmbedThumbnail = true;
    options.DpiX = options.DpiY = 300;
    const MediaInput input = MediaInput::FromBytes(QByteArray::fromStdString(MakeJpeg({.Size = {64, 48}})));
    ASSERT_FALSE(input.ReadAll().contains(QByteArray("Exif\0\0", 6)));
    ByteArrayEncoderOutput output;
    TranscodeImageWithOptions(input, options, output);
    const QByteArray jpeg = output.Bytes();
    const qsizetype at = jpeg.indexOf(QByteArray("Exif\0\0", 6));
    ASSERT_GT(at, 0);
    const QByteArray block = jpeg.mid(at + 6, qFromBigEndian<quint16>(jpeg.constData() + at - 2) - 8);
    const auto entries = DirectoryEntries(block, false);
    for (const std::uint16_t tag : {0x011A, 0x011B, 0x0128, 0x0213})
        EXPECT_TRUE(entries.contains(tag)) << std::hex << tag;
    EXPECT_EQ(entries.at(0x0128), 2u);
    EXPECT_EQ(entries.at(0x0213), 1u);
    const auto rational = [&](std::uint16_t tag) {
        const char* value = block.constData() + entries.at(tag);
        return entries.at(0) ? double(qFromLittleEndian<quint32>(value)) / qFromLittleEndian<quint32>(value + 4)
                             : double(qFromBigEndian<quint32>(value)) / qFromBigEndian<quint32>(value + 4);
    };
    EXPECT_EQ(rational(0x011A), 300.0);
    EXPECT_EQ(rational(0x011B), 300.0);
    EXPECT_EQ(DirectoryEntries(block, true).count(0x0201), 1u);
    // Made alone, the block says the usual 72 dots per inch.
    const QByteArray minimal = MinimalExif();
    const char* x = minimal.constData() + DirectoryEntries(minimal, false).at(0x011A);
    EXPECT_EQ(double(qFromLittleEndian<quint32>(x)) / qFromLittleEndian<quint32>(x + 4), 72.0);
}

/// The EXIF segment and the quantisation tables are found where the decoder finds them, whatever stands between the
/// segments: markers that stand alone, fill bytes, or bytes that libjpeg passes over.
TEST(ExifPatch, FindsTheSegmentsThatTheDecoderReads) {
    const JpegParts parts = PartsOf(MakeJpeg({.Orientation = 6}));
    const std::optional<float> quality =
        EstimateJpegQuality(MediaInput::FromBytes(QByteArray::fromStdString(parts.Joined())));
    ASSERT_TRUE(quality);
    for (const char* between : {"\xFF\xD0", "\xFF\x01\xFF\xFF", "\xFF\xD7\x12\x34"}) {
        SCOPED_TRACE(QByteArray(between).toHex().toStdString());
        QByteArray jpeg = QByteArray::fromStdString(parts.Joined(between));
        EXPECT_EQ(ReadJpegOrientation(jpeg), 6);
        EXPECT_EQ(EstimateJpegQuality(MediaInput::FromBytes(jpeg)), quality);
        ASSERT_TRUE(SetJpegOrientation(jpeg, 3));
        EXPECT_EQ(OpenJpeg(MediaInput::FromBytes(jpeg))->Header(0, true, {}).Orientation, 3);
    }
}

} // namespace
} // namespace Vistaloom::Testing
