// The metadata tree of real files of each format, read through the workers.
#include "Imaging/Metadata/Reader/EmbeddedImages.h"
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "MetadataTree.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::string_literals;
using B = TiffBuilder;
using ::testing::IsSupersetOf;

// Four bytes for each of the 8 by 8 pixels make the 256 bytes of data.
std::string TextureDds() {
    return MakeDds({8, 8}, 28, std::string(256, 'x'));
}

// The tests below expect a 64 by 48 thumbnail from this file, half the card each way, so the size
// of the card cannot be changed alone.
std::string StillHeif() {
    return MakeHeif(MakePng(TestCard({128, 96})), ".heic");
}

// One row of the table below: a file to make, where to look in it, and lines that must be found
// there.
struct FormatCase {
    const char* Name;
    // A plain function pointer, so the file is made when its test runs and not when the table is
    // built. A function with parameters, even defaulted ones, does not fit and needs a lambda
    // around it, as WebPWithMetadata has.
    std::string (*Make)();
    /// None for the container.
    std::optional<std::uint32_t> FrameIndex;
    // Lines in the form that FlattenMetadata gives. Further lines in the file do no harm, and the
    // order is free.
    std::vector<std::string> Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. A failure then shows the name of the case in place of its raw bytes.
void PrintTo(const FormatCase& format, std::ostream* out) {
    *out << format.Name;
}

class MetadataTreeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MetadataTreeTest, HasTheBlocksOfItsFormatWithExactTypes) {
    const TemporaryFolder folder;
    const auto reader =
        ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write(GetParam().Name, GetParam().Make())));
    reader->InitializeReader();
    const std::optional<std::uint32_t> frame = GetParam().FrameIndex;
    // Container blocks and frame blocks come from separate calls. In a GIF, for instance, the
    // screen descriptor and comments are found on the container, and the delay of a picture on its
    // frame.
    const std::vector<ImageMetadataSubBlockReader> readers =
        frame ? reader->GetFrameMetadataSubBlockReaders(0, 100, *frame)
              : reader->GetContainerMetadataSubBlockReaders(0, 100);
    // The readers are turned back into plain blocks, with all their items, because FlattenMetadata
    // works on the tree and not on readers.
    std::vector<MetadataBlock> blocks;
    for (const ImageMetadataSubBlockReader& block : readers)
        blocks.push_back({block.GetFormat(), block.GetItems(0, block.GetItemCount())});
    // Each expected line needs a match of its own. Since "App1 - block" stands twice in the camera
    // case, the file must give at least two such lines: one for the directory and one for the
    // thumbnail.
    EXPECT_THAT(FlattenMetadata(blocks), IsSupersetOf(GetParam().Expected));
}

// The lambda at the end names each test after its file. GoogleTest accepts only letters, digits
// and underscores there, so "camera.jpg" becomes "camera_jpg", and two cases may not share a name.
INSTANTIATE_TEST_SUITE_P(
    Formats, MetadataTreeTest,
    ::testing::Values(
        FormatCase{"camera.jpg",
                   CameraJpeg,
                   0U,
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
        // Markers that stand alone, bytes that are no marker and fill bytes before each segment, which libjpeg passes
        // over.
        FormatCase{"padded.jpg",
                   [] { return PartsOf(CameraJpeg()).Joined("\xFF\xD0\x12\xFF"); },
                   0U,
                   {"App0 0 u16", "App1/Ifd 274 u16", "App1/Thumbnail - bytes", "Xmp Rating string",
                    "App13/Irb/EightBimIptc/Iptc ObjectName string", "JpegComment Comment string",
                    "JpegLuminance Table u16[]"}},
        FormatCase{"tagged.png",
                   TaggedPng,
                   0U,
                   {"ChunkgAMA ImageGamma u32", "ChunksRGB RenderingIntent u8", "ChunkcHRM RedX u32",
                    "ChunktEXt Keyword string", "ChunktEXt Text string", "ChunkiTXt Keyword string",
                    "ChunkiTXt CompressionFlag bool", "ChunkiTXt Text string", "Xmp Rating string",
                    "ChunktIME Year u16", "ChunktIME Second u8", "ChunkiCCP ProfileName string",
                    "ChunkiCCP ProfileData bytes", "Ifd 274 u16"}},
        FormatCase{"pages.tif",
                   PagedTiff,
                   1U,
                   {"Ifd 256 u32", "Ifd 258 u16[]", "Ifd 700 block", "Ifd/Xmp creator block", "Ifd/Xmp/XmpSeq 1 string",
                    "Ifd 33723 block", "Ifd/Iptc ObjectName string", "Ifd 34377 block", "Ifd/Irb 1028 block",
                    "Ifd/Irb/EightBimIptc/Iptc ObjectName string"}},
        FormatCase{"container.gif",
                   CommentedGif,
                   std::nullopt,
                   {"Lsd Signature bytes", "Lsd Width u16", "Lsd GlobalColorTableFlag bool", "Ape Application bytes",
                    "Ape Data bytes", "GifComment TextEntry string"}},
        FormatCase{"frame.gif",
                   CommentedGif,
                   1U,
                   {"Imd Left u16", "Imd LocalColorTableFlag bool", "Gce Disposal u8", "Gce Delay u16"}},
        FormatCase{"frame.webp", [] { return WebPWithMetadata(); }, 0U, {"Ifd 274 u16", "Xmp Rating string"}},
        FormatCase{"container.dds",
                   TextureDds,
                   std::nullopt,
                   {"Dds Width u32", "Dds FourCC string", "Dds DxgiFormat u32", "Dds ArraySize u32"}},
        FormatCase{
            "frame.heic", StillHeif, 0U, {"Heif ImageWidth u32", "Heif ImageHeight u32", "Heif BitsPerChannel bytes"}}),
    [](const auto& info) { return QString(info.param.Name).replace(u'.', u'_').toStdString(); });

// Goes through the facts that are not part of the block tree: sizes, resolution, pixel format,
// palette, colour profiles and thumbnails, with a file for each special case.
TEST(ImageMetadataReaderExtraTest, GivesTheContainerAndFrameFacts) {
    const TemporaryFolder folder;
    const auto jpeg = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.jpg", CameraJpeg())));
    jpeg->InitializeReader();
    EXPECT_EQ(jpeg->GetImageContainerFormat(), CustomImageContainerFormat::Jpeg);
    EXPECT_EQ(jpeg->GetFrameCount(), 1U);
    // A JPEG has all its metadata on its one frame, so the container reports no blocks.
    EXPECT_EQ(jpeg->GetContainerMetadataBlockCount(), 0U);
    EXPECT_EQ(jpeg->GetFrameDimensions(0), QSize(64, 48)); // As stored, though the orientation turns it.
    EXPECT_EQ(jpeg->GetFrameThumbnailSize(0), QSize(16, 12));
    // sRGB by the EXIF colour space tag alone.
    ASSERT_EQ(jpeg->GetFrameColorProfileInfoList(0).size(), 1U);
    EXPECT_FALSE(jpeg->GetFrameColorProfileInfoList(0)[0].IsFromIccProfileBytes);
    // The entry in the list came from a tag, so there are no profile bytes to give, and the result
    // is empty without an error.
    EXPECT_EQ(jpeg->GetFrameColorProfileBytes(0, 0), QByteArray());
    EXPECT_EQ(jpeg->GetFramePixelFormatInfo(0)->ChannelCount, 3U);
    // With one frame the only valid index is 0. One past the end is an error, not an empty size.
    EXPECT_THROW(jpeg->GetFrameDimensions(1), MediaLoadError);

    const auto tiff = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.tif", PagedTiff())));
    tiff->InitializeReader();
    EXPECT_EQ(tiff->GetFrameCount(), 2U);
    EXPECT_EQ(tiff->GetFrameDimensions(1), QSize(4, 2));
    EXPECT_EQ(tiff->GetFrameDpi(1), (ImageResolution{96, 96})); // The file records none.
    // The same through the calls that do not block.
    EXPECT_EQ(Await(tiff->GetFrameDimensionsAsync(1)), QSize(4, 2));
    // Compared with the blocking call and not with a number, so this holds when the fixture gains
    // a block.
    EXPECT_EQ(Await(tiff->GetFrameMetadataBlockCountAsync(1)), tiff->GetFrameMetadataBlockCount(1));
    // The page has more to give, but the limit of one block is kept.
    EXPECT_EQ(Await(tiff->GetFrameMetadataSubBlockReadersAsync(0, 1, 0)).size(), 1U);
    // The file has two pages, so index 2 is past the end. The error has to travel through the
    // asynchronous call and come out of the wait.
    EXPECT_THROW(Await(tiff->GetFrameDpiAsync(2)), MediaLoadError);

    const auto heif = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.heic", StillHeif())));
    heif->InitializeReader();
    EXPECT_EQ(heif->GetFrameThumbnailSize(0), QSize(64, 48));

    // An AV1 sequence that is only a track: its first frame's facts, and no primary item to look for.
    const auto track = folder / "track.avif";
    // Two frames with the avis brand make ffmpeg write a sequence and no still picture. The 10-bit
    // pixel format is what the check of bits per channel below relies on. The machine needs an
    // ffmpeg with libaom.
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=red:size=64x48:rate=5", "-frames:v", "2", "-c:v",
                       "libaom-av1", "-cpu-used", "8", "-pix_fmt", "yuv420p10le", "-brand", "avis", "-f", "mp4",
                       QString::fromStdString(track.string())});
    const auto sequence = ImageMetadataReaderExtra::Create(MediaInput::Open(track));
    sequence->InitializeReader();
    EXPECT_EQ(sequence->GetFrameDimensions(0), QSize(64, 48));
    EXPECT_EQ(sequence->GetFramePixelFormatInfo(0)->BitsPerChannel, (std::vector<std::uint32_t>{10, 10, 10}));
    // No thumbnail is reported as 0 by 0, and asking for it does not throw.
    EXPECT_EQ(sequence->GetFrameThumbnailSize(0), QSize(0, 0));

    const auto gif = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.gif", CommentedGif())));
    gif->InitializeReader();
    EXPECT_EQ(gif->GetFrameCount(), 3U);
    // The palette is asked for by frame, here the last of three, and its first colour is opaque
    // red.
    EXPECT_EQ(gif->GetFrameColorPalette(2)->front(), (MetadataColor{0xFF, 0, 0, 0xFF}));

    const auto png = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.png", TaggedPng())));
    png->InitializeReader();
    ASSERT_EQ(png->GetFrameColorProfileInfoList(0).size(), 1U);
    // The text is no valid profile, yet it comes back byte for byte: the reader hands over what
    // the file holds without having to understand it.
    EXPECT_EQ(png->GetFrameColorProfileBytes(0, 0), "not a real profile");
}

/// A BigTIFF of two 8 x 8 RGB pages, written by hand: 8-byte counts and offsets, 20-byte entries, a description that
/// stands apart from its entry and an EXIF directory of its own on each page.
std::string BigTiff() {
    // The length is given because the literal contains zero bytes. These are the byte order,
    // version 43, the offset size of 8 and two zero bytes. The offset of the first directory is
    // added further down.
    std::string file("II\x2B\0\x08\0\0\0", 8);
    // Gives the lowest bytes of a number in little-endian order, as many as asked for.
    const auto number = [](std::uint64_t value, int size) {
        std::string bytes;
        for (int index = 0; index < size; ++index)
            bytes += static_cast<char>(value >> (8 * index));
        return bytes;
    };
    // Without a position the number is added at the end. With one it overwrites the bytes there
    // and the file keeps its length, which is how offsets are filled in once they are known.
    const auto put = [&](std::uint64_t value, int size, std::size_t at = std::string::npos) {
        at == std::string::npos ? void(file += number(value, size)) : void(file.replace(at, size, number(value, size)));
    };
    // The value is kept as the raw bytes of the file, and the count is in elements of the type,
    // not in bytes: three 16-bit numbers have a count of 3 and 6 bytes.
    struct Entry {
        std::uint16_t Tag, Type;
        std::uint64_t Count;
        std::string Value;
    };
    // The table at the end of the file, with its longer values and the offsets that it leaves to be filled.
    const auto directory = [&](const std::vector<Entry>& entries) {
        // The place where the directory starts, which is what a link to it must hold.
        const std::size_t table = file.size();
        put(entries.size(), 8);
        // Pairs the position of an offset field with the value it will point to. The pointers stay
        // valid because the entries are not changed and outlive this call.
        std::vector<std::pair<std::size_t, const std::string*>> apart;
        for (const Entry& entry : entries) {
            put(entry.Tag, 2);
            put(entry.Type, 2);
            put(entry.Count, 8);
            // Up to 8 bytes fit in the entry itself and are filled up with zeros. The three 16-bit
            // samples of tag 258 take 6 bytes and get 2 more. The padding matters, since each
            // entry must be exactly 20 bytes long.
            if (entry.Value.size() <= 8) {
                file += entry.Value + std::string(8 - entry.Value.size(), '\0');
            } else {
                // A longer value cannot be written yet, because it would split the table. Its
                // field is remembered and holds zero for now.
                apart.emplace_back(file.size(), &entry.Value);
                put(0, 8);
            }
        }
        // The link to the following directory. Left at zero it ends the chain, and the caller may
        // fill it in later.
        const std::size_t next = file.size();
        put(0, 8);
        // Runs once the table is complete, so the entries stay together. The offset is filled in
        // before the value is added, while the end of the file is still the place where the value
        // will start.
        for (const auto& [field, value] : apart) {
            put(file.size(), 8, field);
            file += *value;
        }
        return std::pair{table, next};
    };
    const std::string pixels(8 * 8 * 3, '\x80');
    // The position of the field that must point to the next page: first the one in the header,
    // later the one at the end of the previous page's table.
    std::size_t link = file.size();
    put(0, 8);
    for (int page = 0; page < 2; ++page) {
        // Written before the page that refers to it, so its offset is known. For the first page it
        // starts at 16 and takes 8 + 20 + 8 bytes and 20 for the date, so the pixels start at 72.
        const std::size_t exif = directory({{36867, 2, 20, std::string("2024:05:06 07:08:09\0", 20)}}).first;
        const std::size_t strip = file.size();
        file += pixels;
        // TIFF wants the entries in rising order of their tags, so a new one has to go in its
        // place. Tags 273 and 279 use type 16, an 8-byte number, which the test expects to find as
        // u64.
        const auto [table, next] = directory({
            {256, 4, 1, number(8, 4)},
            {257, 4, 1, number(8, 4)},
            {258, 3, 3, number(8, 2) + number(8, 2) + number(8, 2)},
            {259, 3, 1, number(1, 2)},
            {262, 3, 1, number(2, 2)},
            {270, 2, 28, "A page that a BigTIFF holds."},
            {273, 16, 1, number(strip, 8)},
            {277, 3, 1, number(3, 2)},
            {278, 4, 1, number(8, 4)},
            {279, 16, 1, number(pixels.size(), 8)},
            {34665, 18, 1, number(exif, 8)},
        });
        // Joins the page to the chain and then moves on to its own link. The link of the last page
        // is never filled in, and its zero ends the file's list of pages.
        put(table, 8, link);
        link = next;
    }
    return file;
}

// Each page of a BigTIFF, through the reader of every TIFF structure: its tags of each size, the value that stands
// apart from its entry, and its EXIF directory.
TEST(ImageMetadataReaderExtraTest, ReadsEachPageOfABigTiff) {
    const TemporaryFolder folder;
    const auto tiff = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("big.tif", BigTiff())));
    tiff->InitializeReader();
    ASSERT_EQ(tiff->GetFrameCount(), 2U);
    EXPECT_EQ(tiff->GetFrameDimensions(1), QSize(8, 8));
    std::vector<MetadataBlock> blocks;
    // Reads the second page, which can only be reached by following the 8-byte link of the first.
    for (const ImageMetadataSubBlockReader& block : tiff->GetFrameMetadataSubBlockReaders(0, 100, 1))
        blocks.push_back({block.GetFormat(), block.GetItems(0, block.GetItemCount())});
    EXPECT_THAT(FlattenMetadata(blocks),
                IsSupersetOf(std::vector<std::string>{"Ifd 256 u32", "Ifd 258 u16[]", "Ifd 259 u16", "Ifd 270 string",
                                                      "Ifd 273 u64", "Ifd 34665 block", "Ifd/Exif 36867 string"}));
}

TEST(ImageMetadataReaderExtraTest, ShowsAUnicodeUserCommentLittleEndianInABigEndianFile) {
    // A big-endian EXIF block whose comment is in UTF-16 of that order.
    const auto BigEndian16 = [](std::uint16_t value) { return std::string{char(value >> 8), char(value)}; };
    const auto BigEndian32 = [&](std::uint32_t value) {
        return BigEndian16(std::uint16_t(value >> 16)) + BigEndian16(std::uint16_t(value));
    };
    // An 8-byte character code and then "Hi" with the high byte first, 12 bytes in all. The s
    // suffix keeps the zero bytes in the string.
    const std::string comment = "UNICODE\0\0H\0i"s;
    // The comment is too long for the entry, so the entry holds its offset, counted from the MM: 8
    // for the header, 2 for the count, 12 for the entry and 4 for the next offset make 26.
    std::string exif = "MM\0\x2A\0\0\0\x08"s + BigEndian16(1) + BigEndian16(37510) + BigEndian16(7) +
                       BigEndian32(static_cast<std::uint32_t>(comment.size())) + BigEndian32(26) + BigEndian32(0) +
                       comment;
    std::string file = MakeJpeg();
    // Placed straight after the start-of-image marker, ahead of the other segments of the file.
    file.insert(2, JpegSegment('\xE1', "Exif\0\0"s + exif));
    const TemporaryFolder folder;
    const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.jpg", file)));
    reader->InitializeReader();
    const auto blocks = reader->GetFrameMetadataSubBlockReaders(0, 10, 0);
    // Looked up by format, since the file may have other blocks before this one.
    const auto app1 =
        std::ranges::find(blocks, ImageMetadataSubBlockFormat::App1, &ImageMetadataSubBlockReader::GetFormat);
    ASSERT_NE(app1, blocks.end());
    // The first item of App1 is the directory as a nested block, and the only item of that
    // directory is the comment.
    const auto ifd = ImageMetadataSubBlockReader(std::get<MetadataBlockPointer>(app1->GetItems(0, 1)[0].Value));
    // The character code is left alone and only the text after it is swapped in pairs, so the
    // bytes 0 and H become H and 0. The length of 12 is needed for the zero bytes.
    EXPECT_EQ(std::get<QByteArray>(ifd.GetItems(0, 1)[0].Value), QByteArray("UNICODE\0H\0i\0", 12));
}

} // namespace
} // namespace Vistaloom::Testing

namespace Vistaloom::Testing {
namespace {

TEST(EmbeddedImageTest, ThumbnailsAreDecodedWithinASizeAndSavedAsJpeg) {
    const TemporaryFolder folder;
    const MediaInput jpeg = MediaInput::Open(folder.Write("a.jpg", CameraJpeg()));
    const ImageFramePtr thumbnail =
        DecodeEmbeddedImage(jpeg, EmbeddedImageKind::FrameThumbnail, 0, {.WantedSize = {8, 8}});
    // The stored thumbnail is 16 wide. The check asks that a wish for 8 by 8 never makes it
    // larger, not that the wish is met exactly.
    EXPECT_LE(thumbnail->Pixels.Size().width(), 16);
    const QByteArray saved = EmbeddedImageAsJpeg(jpeg, EmbeddedImageKind::FrameThumbnail, 0);
    EXPECT_EQ(saved.toStdString(), MakeJpeg({.Size = {16, 12}})); // The stored bytes, unchanged.
    // This file has no preview. Asking for one is an error, not an empty array.
    EXPECT_THROW(EmbeddedImageAsJpeg(jpeg, EmbeddedImageKind::Preview, 0), MediaLoadError);

    const MediaInput dng = MediaInput::Open(folder.Write("a.dng", MakeDng(1, true)));
    const auto reader = ImageMetadataReaderExtra::Create(dng);
    reader->InitializeReader();
    // The size that the reader reports and the size of the decoded picture below must agree.
    EXPECT_EQ(reader->GetPreviewSize(), QSize(32, 24));
    EXPECT_TRUE(EmbeddedImageAsJpeg(dng, EmbeddedImageKind::Preview, 0).startsWith("\xFF\xD8"));
    EXPECT_EQ(DecodeEmbeddedImage(dng, EmbeddedImageKind::Preview, 0, {})->Pixels.Size(), QSize(32, 24));

    const MediaInput heif = MediaInput::Open(folder.Write("a.heic", StillHeif()));
    EXPECT_EQ(DecodeEmbeddedImage(heif, EmbeddedImageKind::FrameThumbnail, 0, {})->Pixels.Size(), QSize(64, 48));
    // The thumbnail of a HEIF file also comes out as a JPEG: the two bytes checked are the
    // start-of-image marker.
    EXPECT_TRUE(EmbeddedImageAsJpeg(heif, EmbeddedImageKind::FrameThumbnail, 0).startsWith("\xFF\xD8"));
}

TEST(EmbeddedImageTest, EachFormatOffersThePicturesThatItKeeps) {
    const TemporaryFolder folder;
    // A picture to ask for, and its size. The same file may stand in several rows with another
    // kind or frame.
    struct Case {
        const char* Name;
        std::string File;
        EmbeddedImageKind Kind;
        std::uint32_t FrameIndex;
        QSize Size; ///< 0 by 0 for none.
    };
    // A TIFF keeps reduced copies in its chain of directories, the preview the largest and the thumbnail the
    // smallest, and a page's own among its sub-directories.
    const std::string reduced = MakeTiff({TestCardPage({16, 12}), TestCardPage({8, 6}, {{254, B::Longs({1})}}),
                                          TestCardPage({4, 3}, {{254, B::Longs({1})}})});
    // The second page has two reduced copies of its own, and the smaller one, 6 by 3, is expected
    // as its thumbnail. The first page has none, and the copies of a page do not count as a
    // preview of the file.
    TiffPage withThumbnail = TestCardPage({20, 10});
    withThumbnail.Reductions = {TestCardPage({10, 5}), TestCardPage({6, 3})};
    const std::string pages = MakeTiff({TestCardPage({8, 8}), withThumbnail});
    // The expected thumbnail of 4 by 3 is a sixteenth of 64 by 40, with 2.5 rounded up to 3.
    const std::string jpegXr =
        MakeJpegXr(ConvertWithFfmpeg(TestCard({64, 40}), ".bmp", {"-pix_fmt", "bgr24"}), ".bmp", 0);
    const std::vector<Case> cases{
        {"reduced.tif", reduced, EmbeddedImageKind::Preview, 0, {8, 6}},
        {"reduced.tif", reduced, EmbeddedImageKind::ContainerThumbnail, 0, {4, 3}},
        {"reduced.tif", reduced, EmbeddedImageKind::FrameThumbnail, 0, {0, 0}},
        {"pages.tif", pages, EmbeddedImageKind::Preview, 0, {0, 0}},
        {"pages.tif", pages, EmbeddedImageKind::FrameThumbnail, 0, {0, 0}},
        {"pages.tif", pages, EmbeddedImageKind::FrameThumbnail, 1, {6, 3}},
        {"a.jxr", jpegXr, EmbeddedImageKind::FrameThumbnail, 0, {4, 3}},
        // A raw file's thumbnail is its smallest picture: here the reduced first directory, also its preview.
        {"a.dng", MakeDng(1, true), EmbeddedImageKind::ContainerThumbnail, 0, {32, 24}},
        {"plain.webp", WebPWithMetadata(), EmbeddedImageKind::FrameThumbnail, 0, {0, 0}},
        {"a.webp", WebPWithMetadata(true), EmbeddedImageKind::FrameThumbnail, 0, {8, 6}},
    };
    // For each row three answers must agree: the size the reader reports, the size of the decoded
    // picture and the size of the exported JPEG.
    for (const Case& each : cases) {
        // Adds the file and the kind to a failure message, since the rows share the same checks.
        SCOPED_TRACE(std::string(each.Name) + " " + std::to_string(static_cast<int>(each.Kind)));
        const MediaInput input = MediaInput::Open(folder.Write(each.Name, each.File));
        const auto reader = ImageMetadataReaderExtra::Create(input);
        reader->InitializeReader();
        // Only the thumbnail of a frame depends on the frame index. The other two kinds belong to
        // the whole file.
        const QSize reported = each.Kind == EmbeddedImageKind::Preview ? reader->GetPreviewSize()
                               : each.Kind == EmbeddedImageKind::ContainerThumbnail
                                   ? reader->GetContainerThumbnailSize()
                                   : reader->GetFrameThumbnailSize(each.FrameIndex);
        EXPECT_EQ(reported, each.Size);
        // A reported size of 0 by 0 has to go together with an error on export, and there is
        // nothing more to compare.
        if (each.Size.isEmpty()) {
            EXPECT_THROW(EmbeddedImageAsJpeg(input, each.Kind, each.FrameIndex), MediaLoadError);
            continue;
        }
        EXPECT_EQ(DecodeEmbeddedImage(input, each.Kind, each.FrameIndex, {})->Pixels.Size(), each.Size);
        const QByteArray jpeg = EmbeddedImageAsJpeg(input, each.Kind, each.FrameIndex);
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        // Qt reads the exported bytes here without the project's own decoder, so they must form a
        // complete JPEG and not just begin like one.
        EXPECT_EQ(QImage::fromData(jpeg).size(), each.Size);
    }
}

} // namespace
} // namespace Vistaloom::Testing
