// The metadata tree of real files of each format, read through the workers.
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "MetadataTree.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::string_literals;
using B = TiffBuilder;
using ::testing::IsSupersetOf;

std::string Segment(char marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', marker, static_cast<char>(length >> 8), static_cast<char>(length)} + payload;
}

std::string BigEndian16(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string BigEndian32(std::uint32_t value) {
    return BigEndian16(static_cast<std::uint16_t>(value >> 16)) + BigEndian16(static_cast<std::uint16_t>(value));
}

std::string PhotoshopResource(std::uint16_t id, const std::string& data) {
    return "8BIM"s + BigEndian16(id) + "\0\0"s + BigEndian32(static_cast<std::uint32_t>(data.size())) + data +
           (data.size() % 2 ? "\0"s : ""s);
}

std::string IptcRecord(std::uint8_t record, std::uint8_t tag, const std::string& data) {
    return "\x1C"s + static_cast<char>(record) + static_cast<char>(tag) +
           BigEndian16(static_cast<std::uint16_t>(data.size())) + data;
}

std::string PhotoshopResources() {
    const std::string iptc = IptcRecord(2, 0, "\0\4"s) + IptcRecord(2, 5, "Harbour") + IptcRecord(2, 25, "sea");
    const std::string resolution = BigEndian32(300 << 16) + BigEndian16(1) + BigEndian16(2) + BigEndian32(300 << 16) +
                                   BigEndian16(1) + BigEndian16(2);
    return PhotoshopResource(0x0404, iptc) + PhotoshopResource(0x03ED, resolution) +
           PhotoshopResource(0x0425, std::string(16, '\x5A')) + PhotoshopResource(0x0421, "\0\0\0\1"s);
}

/// IFD0 with EXIF, interoperability and GPS directories, and IFD1 with a JPEG thumbnail.
std::string ExifWithThumbnail() {
    B builder;
    const std::uint32_t interop = builder.AddDirectory({{1, B::Text("R98")}});
    const std::string comment = "UNICODE\0"s + std::string("H\0i\0", 4);
    const std::uint32_t exif = builder.AddDirectory({{36867, B::Text("2024:05:06 07:08:09")},
                                                     {37500, B::Bytes("maker note")},
                                                     {37510, {7, comment.size(), comment}},
                                                     {40965, B::Longs({interop})}});
    const std::uint32_t gps = builder.AddDirectory(
        {{0, B::Bytes("\2\2\0\0"s)}, {1, B::Text("N")}, {2, B::Rationals({47, 1, 36, 1, 125, 10})}});
    const std::string thumbnail = MakeJpeg({.Size = {16, 12}});
    const std::uint32_t thumbnailAt = builder.AddData(thumbnail);
    const std::uint32_t ifd1 = builder.AddDirectory(
        {{259, B::Shorts({6})}, {513, B::Longs({thumbnailAt})}, {514, B::Longs({std::uint32_t(thumbnail.size())})}});
    const std::uint32_t ifd0 = builder.AddDirectory(
        {{274, B::Shorts({6})}, {282, B::Rationals({72, 1})}, {34665, B::Longs({exif})}, {34853, B::Longs({gps})}},
        ifd1);
    return builder.Finish(ifd0);
}

std::string CameraJpeg() {
    std::string file = MakeJpeg({.Rating = 4, .Title = "Harbour", .Keywords = {"sea", "boat"}});
    const std::string segments = Segment('\xE1', "Exif\0\0"s + ExifWithThumbnail()) +
                                 Segment('\xED', "Photoshop 3.0\0"s + PhotoshopResources()) +
                                 Segment('\xFE', "Taken at dawn");
    return file.insert(2, segments);
}

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian32(Crc32(type + data));
}

std::string Deflated(const std::string& bytes) {
    return qCompress(QByteArray::fromStdString(bytes)).mid(4).toStdString();
}

std::string TaggedPng() {
    std::string file = MakePng();
    const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
                            "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='3'/></rdf:RDF></x:xmpmeta>";
    B exif;
    const std::string chunks =
        PngChunk("gAMA", BigEndian32(45455)) + PngChunk("sRGB", "\0"s) + PngChunk("cHRM", std::string(32, '\1')) +
        PngChunk("tEXt", "Comment\0Hello"s) + PngChunk("iTXt", "Title\0\0\0en\0Titel\0Boats"s) +
        PngChunk("iTXt", "XML:com.adobe.xmp\0\0\0\0\0"s + xmp) + PngChunk("tIME", "\x07\xE8\5\6\7\x08\x09"s) +
        PngChunk("iCCP", "Fake\0\0"s + Deflated("not a real profile")) +
        PngChunk("eXIf", exif.Finish(exif.AddDirectory({{274, B::Shorts({3})}})));
    return file.insert(33, chunks);
}

std::string PagedTiff() {
    const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
                            "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:creator><rdf:Seq><rdf:li>Ann</rdf:li>"
                            "</rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>";
    return MakeTiff({TestCardPage({8, 6}),
                     TestCardPage({4, 2}, {{700, B::Bytes(xmp)},
                                           {33723, B::Bytes(IptcRecord(2, 0, "\0\4"s) + IptcRecord(2, 5, "Page"))},
                                           {34377, B::Bytes(PhotoshopResources())}})});
}

struct FormatCase {
    const char* Name;
    std::string (*Make)();
    std::uint32_t FrameIndex;
    std::vector<std::string> Expected;
};

void PrintTo(const FormatCase& format, std::ostream* out) {
    *out << format.Name;
}

class MetadataTreeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MetadataTreeTest, HasTheBlocksOfItsFormatWithExactTypes) {
    const TemporaryFolder folder;
    const auto reader =
        ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write(GetParam().Name, GetParam().Make())));
    reader->InitializeReader();
    const std::uint32_t frame = GetParam().FrameIndex;
    const std::uint32_t count = reader->GetFrameMetadataBlockCount(frame);
    std::vector<MetadataBlock> blocks;
    for (const ImageMetadataSubBlockReader& block : reader->GetFrameMetadataSubBlockReaders(0, count, frame))
        blocks.push_back({block.GetFormat(), block.GetItems(0, block.GetItemCount())});
    EXPECT_THAT(FlattenMetadata(blocks), IsSupersetOf(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MetadataTreeTest,
    ::testing::Values(FormatCase{"camera.jpg",
                                 CameraJpeg,
                                 0,
                                 {"App0 0 u16",
                                  "App0 1 u8",
                                  "App0 2 u16",
                                  "App0 4 u8",
                                  "App1 - block",
                                  "App1/Ifd 274 u16",
                                  "App1/Ifd 282 rational",
                                  "App1/Ifd 34665 block",
                                  "App1/Ifd/Exif 36867 string",
                                  "App1/Ifd/Exif 37500 bytes",
                                  "App1/Ifd/Exif 37510 bytes",
                                  "App1/Ifd/Exif 40965 block",
                                  "App1/Ifd/Exif/Interop 1 string",
                                  "App1/Ifd 34853 block",
                                  "App1/Ifd/Gps 0 bytes",
                                  "App1/Ifd/Gps 1 string",
                                  "App1/Ifd/Gps 2 rational[]",
                                  "App1 - block",
                                  "App1/Thumbnail 259 u16",
                                  "App1/Thumbnail 513 u32",
                                  "App1/Thumbnail - bytes",
                                  "Xmp Rating string",
                                  "Xmp title block",
                                  "Xmp/XmpAlt x-default string",
                                  "Xmp subject block",
                                  "Xmp/XmpBag 1 string",
                                  "Xmp/XmpBag 2 string",
                                  "App13 - block",
                                  "App13/Irb 1028 block",
                                  "App13/Irb/EightBimIptc PString string",
                                  "App13/Irb/EightBimIptc IPTC block",
                                  "App13/Irb/EightBimIptc/Iptc RecordVersion u16",
                                  "App13/Irb/EightBimIptc/Iptc ObjectName string",
                                  "App13/Irb/EightBimIptc/Iptc Keywords string",
                                  "App13/Irb 1005 block",
                                  "App13/Irb/EightBimResolutionInfo HResolution u32",
                                  "App13/Irb/EightBimResolutionInfo WidthUnit u16",
                                  "App13/Irb 1061 block",
                                  "App13/Irb/EightBimIptcDigest Digest bytes",
                                  "App13/Irb 1057 bytes",
                                  "JpegComment Comment string",
                                  "JpegLuminance Table u16[]",
                                  "JpegChrominance Table u16[]"}},
                      FormatCase{"tagged.png",
                                 TaggedPng,
                                 0,
                                 {"ChunkgAMA ImageGamma u32", "ChunksRGB RenderingIntent u8", "ChunkcHRM RedX u32",
                                  "ChunktEXt Keyword string", "ChunktEXt Text string", "ChunkiTXt Keyword string",
                                  "ChunkiTXt CompressionFlag bool", "ChunkiTXt Text string", "Xmp Rating string",
                                  "ChunktIME Year u16", "ChunktIME Second u8", "ChunkiCCP ProfileName string",
                                  "ChunkiCCP ProfileData bytes", "Ifd 274 u16"}},
                      FormatCase{"pages.tif",
                                 PagedTiff,
                                 1,
                                 {"Ifd 256 u32", "Ifd 258 u16[]", "Ifd 700 block", "Ifd/Xmp creator block",
                                  "Ifd/Xmp/XmpSeq 1 string", "Ifd 33723 block", "Ifd/Iptc ObjectName string",
                                  "Ifd 34377 block", "Ifd/Irb 1028 block",
                                  "Ifd/Irb/EightBimIptc/Iptc ObjectName string"}}),
    [](const auto& info) { return std::string(QString(info.param.Name).section(u'.', 1).toStdString()); });

TEST(ImageMetadataReaderExtraTest, GivesTheContainerAndFrameFacts) {
    const TemporaryFolder folder;
    const auto jpeg = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.jpg", CameraJpeg())));
    jpeg->InitializeReader();
    EXPECT_EQ(jpeg->GetImageContainerFormat(), CustomImageContainerFormat::Jpeg);
    EXPECT_EQ(jpeg->GetFrameCount(), 1U);
    EXPECT_EQ(jpeg->GetContainerMetadataBlockCount(), 0U);
    EXPECT_EQ(jpeg->GetFrameDimensions(0), QSize(64, 48)); // As stored, though the orientation turns it.
    EXPECT_EQ(jpeg->GetFrameThumbnailSize(0), QSize(16, 12));
    EXPECT_EQ(jpeg->GetFramePixelFormatInfo(0)->ChannelCount, 3U);
    EXPECT_THROW(jpeg->GetFrameDimensions(1), MediaLoadError);

    const auto tiff = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.tif", PagedTiff())));
    tiff->InitializeReader();
    EXPECT_EQ(tiff->GetFrameCount(), 2U);
    EXPECT_EQ(tiff->GetFrameDimensions(1), QSize(4, 2));
    EXPECT_EQ(tiff->GetFrameDpi(1), (ImageResolution{96, 96})); // The file records none.

    const auto png = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.png", TaggedPng())));
    png->InitializeReader();
    ASSERT_EQ(png->GetFrameColorProfileInfoList(0).size(), 1U);
    EXPECT_EQ(png->GetFrameColorProfileBytes(0, 0), "not a real profile");
}

TEST(ImageMetadataReaderExtraTest, ShowsAUnicodeUserCommentLittleEndianInABigEndianFile) {
    // A big-endian EXIF block whose comment is in UTF-16 of that order.
    const std::string comment = "UNICODE\0\0H\0i"s;
    std::string exif = "MM\0\x2A\0\0\0\x08"s + BigEndian16(1) + BigEndian16(37510) + BigEndian16(7) +
                       BigEndian32(static_cast<std::uint32_t>(comment.size())) + BigEndian32(26) + BigEndian32(0) +
                       comment;
    std::string file = MakeJpeg();
    file.insert(2, Segment('\xE1', "Exif\0\0"s + exif));
    const TemporaryFolder folder;
    const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.jpg", file)));
    reader->InitializeReader();
    const auto blocks = reader->GetFrameMetadataSubBlockReaders(0, 10, 0);
    const auto app1 =
        std::ranges::find(blocks, ImageMetadataSubBlockFormat::App1, &ImageMetadataSubBlockReader::GetFormat);
    ASSERT_NE(app1, blocks.end());
    const auto ifd = ImageMetadataSubBlockReader(std::get<MetadataBlockPointer>(app1->GetItems(0, 1)[0].Value));
    EXPECT_EQ(std::get<QByteArray>(ifd.GetItems(0, 1)[0].Value), QByteArray("UNICODE\0H\0i\0", 12));
}

} // namespace
} // namespace Vistaloom::Testing
