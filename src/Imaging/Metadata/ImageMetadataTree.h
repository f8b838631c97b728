// The metadata blocks of an image as the reader hands them out: each block has a format and items, and an item's value
// is a plain value, a nested block or a list of nested items. Values keep the types in which the file stores them.
#pragma once

#include "Imaging/Metadata/MetadataRational.h"

#include <QByteArray>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <variant>
#include <vector>

namespace Vistaloom {

/// The kind of a metadata block. 0 to 41 are the block formats that images hold; the rest are the application's own,
/// for the tracks of a video.
enum class CustomMetadataSubBlockFormat : std::uint8_t {
    UnknownImage = 0,
    Ifd = 1,
    SubIfd = 2,
    Exif = 3,
    Gps = 4,
    Interop = 5,
    App0 = 6,
    App1 = 7,
    App13 = 8,
    Iptc = 9,
    Irb = 10,
    EightBimIptc = 11,
    EightBimResolutionInfo = 12,
    EightBimIptcDigest = 13,
    Xmp = 14,
    Thumbnail = 15,
    ChunktEXt = 16,
    XmpStruct = 17,
    XmpBag = 18,
    XmpSeq = 19,
    XmpAlt = 20,
    Lsd = 21,
    Imd = 22,
    Gce = 23,
    Ape = 24,
    JpegChrominance = 25,
    JpegLuminance = 26,
    JpegComment = 27,
    GifComment = 28,
    ChunkgAMA = 29,
    ChunkbKGD = 30,
    ChunkiTXt = 31,
    ChunkcHRM = 32,
    ChunkhIST = 33,
    ChunkiCCP = 34,
    ChunksRGB = 35,
    ChunktIME = 36,
    Dds = 37,
    Heif = 38,
    HeifHdr = 39,
    WebPAnim = 40,
    WebPAnmf = 41,
    GenericImageNested = 42,
    GenericVideoMetadata = 43,
    Mpeg1Or2VideoMetadata = 44,
    H263VideoMetadata = 45,
    H264VideoMetadata = 46,
    H265VideoMetadata = 47,
    VP8VideoMetadata = 48,
    VP9VideoMetadata = 49,
};

/// What the image reader hands out: only the values from 0 to 41 occur there.
using ImageMetadataSubBlockFormat = CustomMetadataSubBlockFormat;

/// A width and a height packed in one number; written "640 by 480".
struct MetadataIntegralSize {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;

    QString ToString() const;
    bool operator==(const MetadataIntegralSize&) const = default;
};

/// A palette entry.
struct MetadataColor {
    std::uint8_t A = 0xFF;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    bool operator==(const MetadataColor&) const = default;
};

struct MetadataBlock;
struct MetadataItem;

/// A block held by an item.
using MetadataBlockPointer = std::shared_ptr<const MetadataBlock>;

/// Items held by an item, without a block of their own.
struct MetadataItemList {
    std::shared_ptr<const std::vector<MetadataItem>> Items;

    bool operator==(const MetadataItemList& other) const;
};

/// Bytes are a `QByteArray`; every other array is a vector of its element type.
using MetadataValue =
    std::variant<std::monostate, bool, char16_t, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                 std::uint32_t, std::int64_t, std::uint64_t, float, double, QString, QUuid, MetadataRational,
                 MetadataIntegralSize, MetadataColor, QByteArray, std::vector<std::int8_t>, std::vector<std::int16_t>,
                 std::vector<std::uint16_t>, std::vector<std::int32_t>, std::vector<std::uint32_t>,
                 std::vector<std::int64_t>, std::vector<std::uint64_t>, std::vector<float>, std::vector<double>,
                 QStringList, std::vector<MetadataRational>, std::vector<MetadataColor>, MetadataBlockPointer,
                 MetadataItemList>;

/// Tag numbers in TIFF structures, names elsewhere; either may be missing.
struct MetadataItem {
    MetadataValue Id;
    MetadataValue Schema;
    MetadataValue Value;

    bool operator==(const MetadataItem&) const = default;
};

struct MetadataBlock {
    ImageMetadataSubBlockFormat Format = ImageMetadataSubBlockFormat::UnknownImage;
    std::vector<MetadataItem> Items;

    bool operator==(const MetadataBlock&) const = default;
};

inline bool MetadataItemList::operator==(const MetadataItemList& other) const {
    return Items == other.Items || (Items && other.Items && *Items == *other.Items);
}

/// Whether the value is an array of any kind, bytes included.
bool IsMetadataArray(const MetadataValue& value);

/// The text by which an id is looked up: decimal digits for integers, the 8-4-4-4-12 lower-case form for a GUID, a
/// string as it is; empty when there is no id.
QString MetadataIdText(const MetadataValue& id);

/// Deeper blocks are not followed, by the walkers or by anything that reads the tree.
inline constexpr int MaxMetadataDepth = 16;

} // namespace Vistaloom
