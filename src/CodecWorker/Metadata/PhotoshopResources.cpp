/*
 * Splits a Photoshop resource list into items keyed by resource number. ParsePhotoshopResources
 * walks the entries and gives each one its raw bytes as value, which a nested block replaces for
 * the resolution, IPTC and IPTC digest resources. A broken entry ends the walk but keeps the items
 * before it.
 */
#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"

namespace Vistaloom {
namespace {

enum Resource : std::uint16_t { ResolutionInfo = 0x03ED, IptcRecords = 0x0404, IptcDigest = 0x0425 };

// The record takes 16 bytes; a shorter one gives null, and the caller then keeps the raw bytes.
// The resolutions are passed on as stored, in 16.16 fixed point, so 72 is 0x00480000.
MetadataBlockPointer ResolutionBlock(const QString& name, QByteArrayView data) {
    if (data.size() < 16)
        return {};
    return Nested(Format::EightBimResolutionInfo,
                  {Item(QStringLiteral("PString"), name),
                   Item(QStringLiteral("HResolution"), BigEndian<std::uint32_t>(data, 0)),
                   Item(QStringLiteral("HResolutionUnit"), BigEndian<std::uint16_t>(data, 4)),
                   Item(QStringLiteral("WidthUnit"), BigEndian<std::uint16_t>(data, 6)),
                   Item(QStringLiteral("VResolution"), BigEndian<std::uint32_t>(data, 8)),
                   Item(QStringLiteral("VResolutionUnit"), BigEndian<std::uint16_t>(data, 12)),
                   Item(QStringLiteral("HeightUnit"), BigEndian<std::uint16_t>(data, 14))});
}

} // namespace

std::optional<MetadataBlock> ParsePhotoshopResources(const QByteArray& resources) {
    MetadataBlock block{Format::Irb};
    const QByteArrayView bytes = resources;
    // The smallest entry is 12 bytes: signature 4, number 2, empty name 2, size 4. Positions are
    // 64-bit so that adding a 32-bit size cannot wrap.
    for (std::uint64_t at = 0; HasBytes(bytes, at, 12);) {
        if (!HasSignature(bytes, at, "8BIM") && !HasSignature(bytes, at, "MeSa") && !HasSignature(bytes, at, "PHUT") &&
            !HasSignature(bytes, at, "AgHg") && !HasSignature(bytes, at, "DCSR"))
            break;
        const std::uint16_t id = BigEndian<std::uint16_t>(bytes, at + 4);
        const std::uint8_t nameLength = ByteAt(bytes, at + 6);
        // An empty name takes 2 bytes, one of 3 letters takes 4 and one of 4 letters takes 6.
        const std::uint64_t nameField = (nameLength + 2u) & ~1u; // The length byte too, padded to even.
        if (!HasBytes(bytes, at + 6, nameField + 4))
            break;
        const QString name = DecodeMetadataText(bytes.sliced(static_cast<qsizetype>(at + 7), nameLength));
        const std::uint64_t size = BigEndian<std::uint32_t>(bytes, at + 6 + nameField);
        const std::uint64_t dataAt = at + 6 + nameField + 4;
        if (!HasBytes(bytes, dataAt, size))
            break;
        const QByteArray data = resources.mid(static_cast<qsizetype>(dataAt), static_cast<qsizetype>(size));
        MetadataValue value = data;
        if (id == IptcRecords) {
            // When the records cannot be parsed, `value` stays the raw bytes, so the item is not
            // lost.
            if (std::optional<MetadataBlock> iptc = ParseIptc(data)) {
                value = Nested(Format::EightBimIptc,
                               {Item(QStringLiteral("PString"), name),
                                Item(QStringLiteral("IPTC"), std::make_shared<const MetadataBlock>(std::move(*iptc)))});
            }
        } else if (id == ResolutionInfo) {
            if (MetadataBlockPointer resolution = ResolutionBlock(name, data))
                value = std::move(resolution);
        } else if (id == IptcDigest) {
            value = Nested(Format::EightBimIptcDigest,
                           {Item(QStringLiteral("PString"), name), Item(QStringLiteral("Digest"), data)});
        }
        block.Items.push_back(Item(id, std::move(value)));
        // Data is padded to even as well, with the pad not counted in the size: 5 bytes move on by
        // 6.
        at = dataAt + ((size + 1) & ~std::uint64_t{1});
    }
    if (block.Items.empty())
        return {};
    return block;
}

} // namespace Vistaloom
