#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"

namespace Vistaloom {
namespace {

enum Marker : std::uint8_t {
    App0 = 0xE0,
    App1 = 0xE1,
    App2 = 0xE2,
    App13 = 0xED,
    Comment = 0xFE,
    QuantizationTables = 0xDB,
    StartOfScan = 0xDA,
    EndOfImage = 0xD9,
};

/// More segments than a real file has before its pixels.
constexpr int mostSegments = 4096;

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
        const int id = kind & 0xF;
        if (id <= 1)
            blocks.push_back({id == 0 ? Format::JpegLuminance : Format::JpegChrominance,
                              {Item(QStringLiteral("Table"), std::move(table))}});
        at += 1 + size;
    }
}

} // namespace

std::optional<QSize> JpegFrameSize(QByteArrayView bytes) {
    if (!HasSignature(bytes, 0, "\xFF\xD8"))
        return {};
    for (qsizetype at = 2; HasBytes(bytes, at, 4);) {
        if (ByteAt(bytes, at) != 0xFF)
            return {};
        const std::uint8_t marker = ByteAt(bytes, at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::uint16_t length = BigEndian<std::uint16_t>(bytes, at + 2);
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame && HasBytes(bytes, at + 4, 5))
            return QSize(BigEndian<std::uint16_t>(bytes, at + 7), BigEndian<std::uint16_t>(bytes, at + 5));
        if (length < 2 || marker == StartOfScan)
            return {};
        at += 2 + length;
    }
    return {};
}

JpegMetadata WalkJpeg(const MediaInput& input) {
    JpegMetadata result;
    std::map<int, QByteArray> profileChunks;
    std::uint64_t at = 2;
    for (int segment = 0; segment < mostSegments && at + 4 <= input.Size(); ++segment) {
        const QByteArray head = input.Read(at, 4);
        if (ByteAt(head, 0) != 0xFF)
            break;
        const std::uint8_t marker = ByteAt(head, 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == StartOfScan || marker == EndOfImage)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const std::uint16_t length = BigEndian<std::uint16_t>(head, 2);
        if (length < 2)
            break;
        const QByteArray data = input.Read(at + 4, length - 2);
        at += 2 + length;
        if (data.size() != length - 2)
            break;

        if (marker == App0) {
            if (std::optional<MetadataBlock> block = Jfif(data))
                result.Blocks.push_back(std::move(*block));
        } else if (marker == App1 && (HasSignature(data, 0, "Exif\0\0") || HasSignature(data, 0, "Exif\0\xFF"))) {
            const TiffWalker exif(MediaInput::FromBytes(data.mid(6)));
            MetadataBlock app1{Format::App1};
            for (MetadataBlock& block : exif.ReadExifBlock()) {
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
