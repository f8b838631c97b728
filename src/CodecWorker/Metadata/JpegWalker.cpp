/*
 * Collects the metadata of a JPEG's segments up to the first scan, without decoding the image.
 * WalkJpeg takes the segments in file order and picks a parser by marker and, where one marker
 * serves several uses, by the signature that opens the data. Blocks come out in segment order,
 * while the ICC profile is gathered in pieces and joined at the end. JpegFrameSize runs over
 * segments in the same way, but just to get an image's size.
 */
#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"

namespace Vistaloom {
namespace {

using enum JpegSegment::Marker;

// The fixed fields take 14 bytes, and an uncompressed thumbnail of three bytes per pixel may
// follow; it is added only when it is there in full.
std::optional<MetadataBlock> Jfif(const QByteArray& data) {
    if (!HasSignature(data, 0, "JFIF\0") || data.size() < 14)
        return {};
    const QByteArrayView bytes = data;
    const std::uint8_t width = ByteAt(bytes, 12), height = ByteAt(bytes, 13);
    // The version is stored major first; as a 16-bit number the major version is its low byte.
    MetadataBlock block{Format::App0,
                        {Item(0u, static_cast<std::uint16_t>(ByteAt(bytes, 5) | ByteAt(bytes, 6) << 8)),
                         Item(1u, ByteAt(bytes, 7)), Item(2u, BigEndian<std::uint16_t>(bytes, 8)),
                         Item(3u, BigEndian<std::uint16_t>(bytes, 10)), Item(4u, width), Item(5u, height)}};
    const qsizetype thumbnailSize = 3 * width * height;
    if (thumbnailSize > 0 && data.size() >= 14 + thumbnailSize)
        block.Items.push_back(Item(6u, data.mid(14, thumbnailSize)));
    return block;
}

// One segment can hold several tables, each a byte of kind followed by 64 values. The high four
// bits of the kind choose 16-bit values, the low four give the table's number. Two 8-bit tables
// start at 0 and 65. Values keep their stored order.
void AddQuantizationTables(QByteArrayView data, std::vector<MetadataBlock>& blocks) {
    for (qsizetype at = 0; at < data.size();) {
        const std::uint8_t kind = ByteAt(data, at);
        const bool isWide = kind >> 4 != 0;
        const qsizetype size = isWide ? 128 : 64;
        if (!HasBytes(data, at + 1, size))
            return;
        std::vector<std::uint16_t> table(64);
        for (int index = 0; index < 64; ++index)
            table[index] = isWide ? BigEndian<std::uint16_t>(data, at + 1 + 2 * index) : ByteAt(data, at + 1 + index);
        // Tables numbered above 1 give no block, but are still stepped over to reach the next.
        const int id = kind & 0xF;
        if (id <= 1)
            blocks.push_back({id == 0 ? Format::JpegLuminance : Format::JpegChrominance,
                              {Item(QStringLiteral("Table"), std::move(table))}});
        at += 1 + size;
    }
}

} // namespace

std::optional<QSize> JpegFrameSize(const QByteArray& bytes) {
    JpegSegments segments(bytes);
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        if (segment->Code == StartOfScan)
            return {};
        if (segment->IsFrame())
            return FrameSizeOf(segments.Data(*segment));
    }
    return {};
}

JpegMetadata WalkJpeg(const MediaInput& input) {
    JpegMetadata result;
    // Keyed by sequence number, so that iteration joins the pieces in order whatever their order
    // in the file. `emplace` keeps the first piece when a number repeats.
    std::map<int, QByteArray> profileChunks;
    JpegSegments segments(input);
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        const std::uint8_t marker = segment->Code;
        if (marker == StartOfScan)
            break;
        // These markers have no length or data, so they are skipped before any data is asked for.
        if (JpegSegment::StandsAlone(marker))
            continue;
        const QByteArray data = segments.Data(*segment);
        if (marker == App0) {
            if (std::optional<MetadataBlock> block = Jfif(data))
                result.Blocks.push_back(std::move(*block));
        } else if (marker == App1 && HasExifPrefix(data)) {
            const TiffWalker exif(MediaInput::FromBytes(data.mid(ExifPrefixSize)));
            MetadataBlock app1{Format::App1};
            for (MetadataBlock& block : exif.ReadExifBlock()) {
                // The thumbnail is copied out here because the block is moved into `app1` just
                // below.
                if (block.Format == Format::Thumbnail && !block.Items.empty() && !block.Items.back().Id.index())
                    if (const auto* bytes = std::get_if<QByteArray>(&block.Items.back().Value))
                        result.ExifThumbnail = *bytes;
                app1.Items.push_back(Item({}, std::make_shared<const MetadataBlock>(std::move(block))));
            }
            if (!app1.Items.empty())
                result.Blocks.push_back(std::move(app1));
        } else if (marker == App1 && HasSignature(data, 0, "http://ns.adobe.com/xap/1.0/\0")) {
            if (std::optional<MetadataBlock> xmp = ParseXmp(data.mid(29)))
                result.Blocks.push_back(std::move(*xmp));
        } else if (marker == App2 && HasSignature(data, 0, "ICC_PROFILE\0") && data.size() > 14) {
            // After the 12-byte name come the piece's number and the count of pieces; the profile
            // data starts at 14.
            profileChunks.emplace(ByteAt(data, 12), data.mid(14));
        } else if (marker == App13 && HasSignature(data, 0, "Photoshop 3.0\0")) {
            if (std::optional<MetadataBlock> resources = ParsePhotoshopResources(data.mid(14)))
                result.Blocks.push_back(
                    {Format::App13, {Item({}, std::make_shared<const MetadataBlock>(std::move(*resources)))}});
        } else if (marker == Comment) {
            result.Blocks.push_back({Format::JpegComment, {Item(QStringLiteral("Comment"), DecodeMetadataText(data))}});
        } else if (marker == QuantizationTables) {
            AddQuantizationTables(data, result.Blocks);
        }
    }
    for (const auto& [sequence, chunk] : profileChunks)
        result.IccProfile += chunk;
    return result;
}

} // namespace Vistaloom
