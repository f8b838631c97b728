/*
 * Puts metadata blocks together byte by byte and places them in JPEG, PNG, TIFF, GIF and WebP
 * files for tests. The pictures come from the other media fixtures, while small framing functions
 * here add the lengths, padding and checksums that each container wants. EXIF structures are built
 * with TiffBuilder, children first, because a parent directory stores the offsets of what it
 * points to. JpegParts works the other way: it cuts a JPEG into segments that can be found, added
 * to and joined again.
 */
#include "Support/Media/MetadataFixtures.h"

#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"

#include <QByteArray>

namespace Vistaloom::Testing {

using namespace std::string_literals;
using B = TiffBuilder;

// The payload may have at most 65,533 bytes, as the length has 16 bits.
std::string JpegSegment(char marker, const std::string& payload) {

    // The length counts its own two bytes but not the marker's: a payload of 300 bytes gives 302,
    // stored as 01 2E.
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', marker, static_cast<char>(length >> 8), static_cast<char>(length)} + payload;
}

// With an empty `between` this gives back the bytes that PartsOf took apart.
std::string JpegParts::Joined(const std::string& between) const {
    std::string file = "\xFF\xD8";
    for (const std::string& segment : Segments)
        file += between + segment;
    return file + between + Scan + Data;
}

// Works on a copy, so one set of parts can serve many variants. The index may equal the number of
// segments, which puts the new one right before the scan.
std::string JpegParts::With(std::size_t index, const std::string& segment) const {
    JpegParts changed = *this;
    changed.Segments.insert(changed.Segments.begin() + static_cast<std::ptrdiff_t>(index), segment);
    return changed.Joined();
}

// The marker must be present, as the search result is dereferenced unchecked. The reference lasts
// only as long as the segment stays in place in `Segments`.
const std::string& JpegParts::Find(char marker) const {
    return *std::ranges::find_if(Segments, [&](const std::string& segment) { return segment[1] == marker; });
}

// Needs a file that starts with SOI and has a scan, since only the SOS marker ends the loop.
JpegParts PartsOf(const std::string& jpeg) {
    JpegParts parts;
    for (std::size_t at = 2;;) {
        // The length is counted from its own first byte, two after the marker: a segment at 2 with
        // length 16 ends at 20.
        const std::size_t end = at + 2 + (std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]));
        if (jpeg[at + 1] == '\xDA') {
            parts.Scan = jpeg.substr(at, end - at);
            // Entropy-coded data has no length of its own, so the rest of the file stays in one
            // piece.
            parts.Data = jpeg.substr(end);
            return parts;
        }
        parts.Segments.push_back(jpeg.substr(at, end - at));
        at = end;
    }
}

namespace {

std::string BigEndian16(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string BigEndian32(std::uint32_t value) {
    return BigEndian16(static_cast<std::uint16_t>(value >> 16)) + BigEndian16(static_cast<std::uint16_t>(value));
}

// The two zeros are an empty name, padded to even length. Data is padded to even length too, but
// the size leaves the pad out: 27 bytes are recorded as 27 and take up 28.
std::string PhotoshopResource(std::uint16_t id, const std::string& data) {
    return "8BIM"s + BigEndian16(id) + "\0\0"s + BigEndian32(static_cast<std::uint32_t>(data.size())) + data +
           (data.size() % 2 ? "\0"s : ""s);
}

} // namespace

std::string IptcRecord(std::uint8_t record, std::uint8_t tag, const std::string& data) {
    return "\x1C"s + static_cast<char>(record) + static_cast<char>(tag) +
           BigEndian16(static_cast<std::uint16_t>(data.size())) + data;
}

std::string JpegWithIptc(const std::string& records) {
    std::string file = MakeJpeg();
    // Offset 2 is just after SOI, so this segment comes before those that MakeJpeg wrote.
    return file.insert(2, JpegSegment('\xED', "Photoshop 3.0\0"s + PhotoshopResource(0x0404, records)));
}

namespace {

std::string PhotoshopResources() {
    const std::string iptc = IptcRecord(2, 0, "\0\4"s) + IptcRecord(2, 5, "Harbour") + IptcRecord(2, 25, "sea");
    // Resolutions are 16.16 fixed-point numbers, so 300 is shifted into the upper half.
    const std::string resolution = BigEndian32(300 << 16) + BigEndian16(1) + BigEndian16(2) + BigEndian32(300 << 16) +
                                   BigEndian16(1) + BigEndian16(2);
    return PhotoshopResource(0x0404, iptc) + PhotoshopResource(0x03ED, resolution) +
           PhotoshopResource(0x0425, std::string(16, '\x5A')) + PhotoshopResource(0x0421, "\0\0\0\1"s);
}

/// IFD0 with EXIF, interoperability and GPS directories, and IFD1 with a JPEG thumbnail.
std::string ExifWithThumbnail() {
    B builder;
    const std::uint32_t interop = builder.AddDirectory({{1, B::Text("R98")}});
    // An eight-byte character code, then "Hi" as little-endian UTF-16. The explicit 4 keeps the
    // zero bytes, at the first of which a plain literal would end.
    const std::string comment = "UNICODE\0"s + std::string("H\0i\0", 4);
    const std::uint32_t exif = builder.AddDirectory({{36867, B::Text("2024:05:06 07:08:09")},
                                                     {40961, B::Shorts({1})},
                                                     {37500, B::Bytes("maker note")},
                                                     {37510, {7, comment.size(), comment}},
                                                     {40965, B::Longs({interop})}});
    // The latitude is 47/1 degrees, 36/1 minutes and 125/10 seconds, that is 47° 36' 12.5".
    const std::uint32_t gps = builder.AddDirectory(
        {{0, B::Bytes("\2\2\0\0"s)}, {1, B::Text("N")}, {2, B::Rationals({47, 1, 36, 1, 125, 10})}});
    const std::string thumbnail = MakeJpeg({.Size = {16, 12}});
    const std::uint32_t thumbnailAt = builder.AddData(thumbnail);
    const std::uint32_t ifd1 = builder.AddDirectory(
        {{259, B::Shorts({6})}, {513, B::Longs({thumbnailAt})}, {514, B::Longs({std::uint32_t(thumbnail.size())})}});
    // IFD1 is no tag's value but the next directory in the chain, so its offset goes in as `next`.
    const std::uint32_t ifd0 = builder.AddDirectory(
        {{274, B::Shorts({6})}, {282, B::Rationals({72, 1})}, {34665, B::Longs({exif})}, {34853, B::Longs({gps})}},
        ifd1);
    return builder.Finish(ifd0);
}

} // namespace

std::string JpegWithFullExif() {
    const auto exif = [](std::size_t nameSize) {
        B tiff;
        const std::string structure = tiff.Finish(tiff.AddDirectory({{271, B::Text(std::string(nameSize, 'm'))}}));
        // A pad byte after the structure gives the odd size that fills the segment.
        return JpegSegment('\xE1', "Exif\0\0"s + structure + '\0');
    };
    // A trial with a name of 100 bytes measures everything around it: 139 - 100 = 39. The trial
    // must be even and too long to be stored inline, like the final name, so that the same padding
    // applies.
    const std::size_t overhead = exif(100).size() - 100;
    // The largest segment is 65,537 bytes: the marker's two and a length of 65,535. The name
    // therefore gets 65,537 - 39 = 65,498.
    return MakeJpeg().insert(2, exif(65537 - overhead));
}

std::string NearlyFullCameraExif() {
    B tiff;
    const std::uint32_t sub = tiff.AddDirectory({{254, B::Longs({1})}, {256, B::Longs({16})}, {257, B::Longs({12})}});
    const std::string makerNote(22000, 'n');
    const std::uint32_t exif =
        tiff.AddDirectory({{0x927C, {7, makerNote.size(), makerNote}}, {36867, B::Text("2024:05:06 07:08:09")}});
    std::string thumbnail = MakeJpeg({.Size = {16, 12}});
    // Done before the offset and length are taken, so that tag 514 counts the zero filling as part
    // of the thumbnail.
    thumbnail.resize(34744, '\0');
    const std::uint32_t thumbnailAt = tiff.AddData(thumbnail);
    const std::uint32_t ifd1 = tiff.AddDirectory(
        {{259, B::Shorts({6})}, {513, B::Longs({thumbnailAt})}, {514, B::Longs({std::uint32_t(thumbnail.size())})}});
    const std::uint32_t ifd0 = tiff.AddDirectory({{262, B::Shorts({2})},
                                                  {271, B::Text("Camera")},
                                                  {272, B::Text("Model")},
                                                  {330, B::Longs({sub})},
                                                  {0xC7F0, {7, 4500, std::string(4500, 'u')}},
                                                  {34665, B::Longs({exif})}},
                                                 ifd1);
    // The structure takes 61,478 bytes here, so the resize below adds 4,034 zeros. Larger tags
    // must still leave it under 65,512, or the resize would cut off IFD0, which is written last.
    std::string structure = tiff.Finish(ifd0);
    // Bytes after the structure, as cameras leave, to 65,518 bytes of block.
    structure.resize(65518 - 6, '\0');
    return JpegSegment('\xE1', "Exif\0\0"s + structure);
}

std::string CameraMetadataSegments() {
    return JpegSegment('\xE1', "Exif\0\0"s + ExifWithThumbnail()) +
           JpegSegment('\xED', "Photoshop 3.0\0"s + PhotoshopResources()) + JpegSegment('\xFE', "Taken at dawn");
}

std::string CameraJpeg() {
    std::string file = MakeJpeg({.Rating = 4, .Title = "Harbour", .Keywords = {"sea", "boat"}});
    return file.insert(2, CameraMetadataSegments());
}

namespace {

// The CRC that PNG prescribes, taken bit by bit from the lowest: it starts with all ones and is
// inverted at the end.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // Without the cast, a byte from 0x80 up could be sign-extended and flip the upper 24 bits
        // as well.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// The length covers the data alone, the checksum the type and the data.
std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian32(Crc32(type + data));
}

// qCompress puts the uncompressed size in four bytes before the zlib stream; PNG wants the stream
// alone.
std::string Deflated(const std::string& bytes) {
    return qCompress(QByteArray::fromStdString(bytes)).mid(4).toStdString();
}

} // namespace

std::string TaggedPng() {
    std::string file = MakePng();
    const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
                            "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='3'/></rdf:RDF></x:xmpmeta>";
    B exif;
    // Gamma is stored times 100,000, so 45455 stands for 1/2.2. The tIME bytes 07 E8 are the year
    // 2024. The eXIf chunk takes the bare TIFF structure, without the "Exif" prefix of a JPEG
    // segment.
    const std::string chunks =
        PngChunk("gAMA", BigEndian32(45455)) + PngChunk("sRGB", "\0"s) + PngChunk("cHRM", std::string(32, '\1')) +
        PngChunk("tEXt", "Comment\0Hello"s) + PngChunk("iTXt", "Title\0\0\0en\0Titel\0Boats"s) +
        PngChunk("iTXt", "XML:com.adobe.xmp\0\0\0\0\0"s + xmp) + PngChunk("tIME", "\x07\xE8\5\6\7\x08\x09"s) +
        PngChunk("iCCP", "Fake\0\0"s + Deflated("not a real profile")) +
        PngChunk("eXIf", exif.Finish(exif.AddDirectory({{274, B::Shorts({3})}})));
    // The signature's 8 bytes and the 25 of IHDR make 33; IHDR has to stay the first chunk.
    return file.insert(33, chunks);
}

// The page's own IPTC tag says "Page" and the IPTC inside its Photoshop resources says "Harbour",
// so the two can be told apart.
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

// The 5 is the length of the comment's only sub-block, and the zero after it ends the extension.
std::string CommentedGif() {
    std::string gif = MakeGif();
    // A comment extension before the trailer.
    return gif.insert(gif.size() - 1, "!\xFE\x05Hello\0"s);
}

std::string WebPWithMetadata(bool withThumbnail) {
    const std::string still = ConvertWithFfmpeg(TestCard({8, 6}), ".webp", {"-c:v", "libwebp"});
    const auto little32 = [](std::uint32_t value) { return BytesOf(std::vector{value}); };
    // RIFF chunks are padded to even length, with the pad left out of the size.
    const auto chunk = [&](const std::string& type, const std::string& data) {
        return type + little32(static_cast<std::uint32_t>(data.size())) + data + (data.size() % 2 ? "\0"s : ""s);
    };
    B exif;
    // Zero means no next directory, so without a thumbnail the EXIF chain ends at IFD0.
    std::uint32_t thumbnail = 0;
    if (withThumbnail) {
        const std::string jpeg = MakeJpeg({.Size = {8, 6}});
        thumbnail = exif.AddDirectory(
            {{513, B::Longs({exif.AddData(jpeg)})}, {514, B::Longs({static_cast<std::uint32_t>(jpeg.size())})}});
    }
    const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
                            "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='2'/></rdf:RDF></x:xmpmeta>";
    // In VP8X, 0x0C flags EXIF (8) and XMP (4), and the canvas is stored less one: 7 and 5 for 8 x
    // 6. The first 12 bytes of the still are its RIFF header, which is written anew here.
    const std::string body = "WEBP"s + chunk("VP8X", "\x0C\0\0\0\x07\0\0\x05\0\0"s) + still.substr(12) +
                             chunk("EXIF", exif.Finish(exif.AddDirectory({{274, B::Shorts({1})}}, thumbnail))) +
                             chunk("XMP ", xmp);
    return "RIFF"s + little32(static_cast<std::uint32_t>(body.size())) + body;
}

} // namespace Vistaloom::Testing
