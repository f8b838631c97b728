#include "Imaging/Codecs/Formats/JpegRewriteCheck.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace Vistaloom {
namespace {

constexpr QByteArrayView xmpPrefix("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr QByteArrayView extendedXmpPrefix("http://ns.adobe.com/xmp/extension/\0", 35);
constexpr QByteArrayView photoshopPrefix("Photoshop 3.0\0", 14);
constexpr QByteArrayView profilePrefix("ICC_PROFILE\0", 12);

enum Tag : std::uint16_t {
    StripOffsets = 0x0111,
    StripByteCounts = 0x0117,
    SubDirectories = 0x014A,
    ThumbnailOffset = 0x0201,
    ThumbnailLength = 0x0202,
    ExifPointer = 0x8769,
    GpsPointer = 0x8825,
    InteropPointer = 0xA005,
    MakerNote = 0x927C,
};
constexpr int deepest = 8;

/// Where a tag stands: its directory's name and its number.
using TagPlace = std::pair<QString, std::uint16_t>;

/// The keys' own tags in an EXIF block; a tag number of 0 stands for its whole directory.
const std::map<std::string, std::vector<TagPlace>, std::less<>>& KeyTags() {
    static const std::map<std::string, std::vector<TagPlace>, std::less<>> tags{
        {"System.Title", {{"IFD0", 0x010E}, {"IFD0", 0x9C9B}}},
        {"System.Keywords", {{"IFD0", 0x9C9E}}},
        {"System.Author", {{"IFD0", 0x013B}, {"IFD0", 0x9C9D}}},
        {"System.Copyright", {{"IFD0", 0x8298}}},
        {"System.SimpleRating", {{"IFD0", 0x4746}}},
        {"System.Rating", {{"IFD0", 0x4749}}},
        {"System.Photo.Orientation", {{"IFD0", 0x0112}}},
        {"System.Photo.DateTaken", {{"Exif", 0x9003}, {"Exif", 0x9291}, {"Exif", 0x9011}}},
    };
    return tags;
}

/// Keys that IPTC holds a copy of, in Photoshop's resources.
constexpr std::array iptcKeys{std::string_view("System.Title"), std::string_view("System.Keywords"),
                              std::string_view("System.Author"), std::string_view("System.Copyright"),
                              std::string_view("System.Photo.DateTaken")};

struct TagValue {
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    QByteArray Bytes;
    /// Where the value stands, for what must not move.
    std::optional<std::uint32_t> Place;
    /// It ran past the end of its block, which holds only the bytes here.
    bool IsCut = false;

    bool operator==(const TagValue&) const = default;

    /// A value cut by the end of its block is kept by one that opens with what it held: a block that grew has more
    /// bytes after them, which were never this value's.
    bool IsKeptBy(const TagValue& after) const {
        return IsCut
                   ? Type == after.Type && Count == after.Count && Place == after.Place && after.Bytes.startsWith(Bytes)
                   : *this == after;
    }
};

/// Every tag of an EXIF block's directories, by directory and number. Values are compared as bytes wherever they
/// stand, the maker note also by its place; a thumbnail and strips by the bytes they point at.
class ExifTags {
public:
    /// A pointer, by its directory, tag and the offset it holds.
    using Pointer = std::tuple<QString, std::uint16_t, std::uint32_t>;

    /// `loops` are the pointers that led back to a directory already walked in the file that this one replaces: a
    /// directory that moved leaves its old bytes where such a pointer still leads, which are no part of this file.
    explicit ExifTags(QByteArrayView tiff, const std::set<Pointer>& loops = {}) : tiff(tiff), knownLoops(loops) {
        if (tiff.size() < 8 || (!tiff.startsWith("II") && !tiff.startsWith("MM")))
            return;
        isBigEndian = tiff.startsWith("MM");
        std::uint32_t offset = Read32(4);
        for (int index = 0; offset != 0 && index < deepest; ++index)
            offset = Walk(index == 0 ? QStringLiteral("IFD0") : QStringLiteral("IFD%1").arg(index), offset, 0);
    }

    const std::map<TagPlace, TagValue>& Tags() const { return tags; }
    const std::set<Pointer>& Loops() const { return loops; }

private:
    static std::uint64_t TypeSize(std::uint16_t type) {
        switch (type) {
        case 1:
        case 2:
        case 6:
        case 7: return 1;
        case 3:
        case 8: return 2;
        case 4:
        case 9:
        case 11:
        case 13: return 4;
        case 5:
        case 10:
        case 12:
        case 16:
        case 17:
        case 18: return 8;
        default: return 0;
        }
    }

    std::uint32_t Read16(std::uint64_t at) const {
        return isBigEndian ? BigEndian<std::uint16_t>(tiff, at) : LittleEndian<std::uint16_t>(tiff, at);
    }
    std::uint32_t Read32(std::uint64_t at) const {
        return isBigEndian ? BigEndian<std::uint32_t>(tiff, at) : LittleEndian<std::uint32_t>(tiff, at);
    }

    /// The numbers of a SHORT or LONG value.
    std::vector<std::uint32_t> Numbers(const TagValue& value) const {
        std::vector<std::uint32_t> numbers;
        const qsizetype width = value.Type == 3 ? 2 : 4;
        for (qsizetype at = 0; at + width <= value.Bytes.size(); at += width) {
            const QByteArrayView bytes(value.Bytes);
            numbers.push_back(
                width == 2
                    ? (isBigEndian ? BigEndian<std::uint16_t>(bytes, at) : LittleEndian<std::uint16_t>(bytes, at))
                    : (isBigEndian ? BigEndian<std::uint32_t>(bytes, at) : LittleEndian<std::uint32_t>(bytes, at)));
        }
        return numbers;
    }

    /// The bytes at `offset`, or as many of them as the block holds.
    QByteArray Pointed(std::uint64_t offset, std::uint64_t size, bool& isCut) const {
        if (HasBytes(tiff, offset, size))
            return tiff.sliced(static_cast<qsizetype>(offset), static_cast<qsizetype>(size)).toByteArray();
        isCut = true;
        return offset < static_cast<std::uint64_t>(tiff.size())
                   ? tiff.sliced(static_cast<qsizetype>(offset)).toByteArray()
                   : QByteArray();
    }

    /// Records the directory at `offset` and those it points to; gives the offset of the next in its chain.
    std::uint32_t Walk(const QString& name, std::uint32_t offset, int depth) {
        if (depth > deepest || !seen.insert(offset).second || !HasBytes(tiff, offset, 2))
            return 0;
        const std::uint32_t count = Read16(offset);
        if (!HasBytes(tiff, offset, 2 + std::uint64_t{count} * 12 + 4)) {
            tags[{name, 0}] = {.Bytes = "past the end"};
            return 0;
        }
        std::map<std::uint16_t, TagValue> values;
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::uint64_t at = offset + 2 + std::uint64_t{index} * 12;
            TagValue value{static_cast<std::uint16_t>(Read16(at + 2)), Read32(at + 4)};
            const std::uint64_t size = TypeSize(value.Type) * value.Count;
            if (size <= 4) {
                value.Bytes =
                    tiff.sliced(static_cast<qsizetype>(at + 8), 4).first(static_cast<qsizetype>(size)).toByteArray();
            } else {
                value.Place = Read32(at + 8);
                value.Bytes = Pointed(*value.Place, size, value.IsCut);
            }
            values[static_cast<std::uint16_t>(Read16(at))] = std::move(value);
        }
        for (auto& [tag, value] : values) {
            const auto child = [&](const QString& childName, std::uint32_t childOffset) {
                const Pointer pointer{name, tag, childOffset};
                if (seen.contains(childOffset) || knownLoops.contains(pointer))
                    loops.insert(pointer);
                else
                    Walk(childName, childOffset, depth + 1);
            };
            const std::vector<std::uint32_t> numbers = Numbers(value);
            if ((tag == ExifPointer || tag == GpsPointer || tag == InteropPointer) && !numbers.empty()) {
                child(tag == ExifPointer ? "Exif" : tag == GpsPointer ? "GPS" : "Interop", numbers.front());
                continue;
            }
            if (tag == SubDirectories) {
                for (std::size_t index = 0; index < numbers.size(); ++index)
                    child(QStringLiteral("SubIFD%1").arg(index), numbers[index]);
                continue;
            }
            TagValue recorded = value;
            if (tag != MakerNote)
                recorded.Place.reset();
            if (tag == ThumbnailOffset && values.contains(ThumbnailLength) && !numbers.empty()) {
                const std::vector<std::uint32_t> length = Numbers(values[ThumbnailLength]);
                recorded.Bytes = Pointed(numbers.front(), length.empty() ? 0 : length.front(), recorded.IsCut);
            } else if (tag == StripOffsets && values.contains(StripByteCounts)) {
                const std::vector<std::uint32_t> sizes = Numbers(values[StripByteCounts]);
                recorded.Bytes.clear();
                for (std::size_t index = 0; index < numbers.size() && index < sizes.size(); ++index)
                    recorded.Bytes += Pointed(numbers[index], sizes[index], recorded.IsCut);
            }
            tags[{name, tag}] = std::move(recorded);
        }
        return Read32(offset + 2 + std::uint64_t{count} * 12);
    }

    QByteArrayView tiff;
    bool isBigEndian = false;
    std::set<std::uint32_t> seen;
    std::map<TagPlace, TagValue> tags;
    const std::set<Pointer>& knownLoops;
    std::set<Pointer> loops;
};

/// A JPEG's parts as the check sees them.
struct JpegParts {
    std::optional<QByteArray> Exif, Xmp;
    QByteArray Photoshop;
    /// The EXIF blocks after the first, which a turn by the tag turns too.
    std::vector<QByteArray> MoreExif;
    /// Every other segment before the first scan, in its order, with its bytes.
    std::vector<QByteArray> Others;
    QByteArray Picture;

    explicit JpegParts(const QByteArray& bytes) {
        JpegSegments walk(bytes);
        while (const std::optional<JpegSegment> segment = walk.Next()) {
            if (segment->Code == JpegSegment::StartOfScan) {
                Picture = bytes.sliced(static_cast<qsizetype>(segment->At));
                break;
            }
            const QByteArray data = walk.Data(*segment);
            if (segment->Code == JpegSegment::App1 && HasExifPrefix(data))
                (Exif ? MoreExif.emplace_back() : Exif.emplace()) = data.sliced(ExifPrefixSize);
            else if (segment->Code == JpegSegment::App1 && !Xmp && data.startsWith(xmpPrefix))
                Xmp = data;
            else if (segment->Code == JpegSegment::App13 && data.startsWith(photoshopPrefix))
                Photoshop += data.sliced(photoshopPrefix.size());
            else if (segment->Code != JpegSegment::StartOfImage)
                Others.push_back(bytes.sliced(static_cast<qsizetype>(segment->At),
                                              static_cast<qsizetype>(segment->End() - segment->At)));
        }
    }
};

/// What a segment is, for the user.
QString SegmentName(const QByteArray& segment) {
    const auto code = static_cast<std::uint8_t>(segment.at(1));
    const QByteArrayView data = QByteArrayView(segment).sliced(std::min<qsizetype>(4, segment.size()));
    if (code == JpegSegment::Comment)
        return QStringLiteral("comments");
    if (code == JpegSegment::App2 && data.startsWith(profilePrefix))
        return QStringLiteral("color profile");
    if (code == JpegSegment::App1 && HasExifPrefix(data))
        return QStringLiteral("second EXIF block");
    if (code == JpegSegment::App1 && data.startsWith(extendedXmpPrefix))
        return QStringLiteral("extended XMP");
    if (code == JpegSegment::App1 && data.startsWith(xmpPrefix))
        return QStringLiteral("second XMP packet");
    return QStringLiteral("segment %1").arg(code, 2, 16, QChar(u'0')).toUpper();
}

QString DirectoryName(const QString& directory) {
    if (directory == "IFD0")
        return QStringLiteral("first directory");
    if (directory == "IFD1")
        return QStringLiteral("thumbnail");
    if (directory == "Exif")
        return QStringLiteral("EXIF directory");
    if (directory == "GPS")
        return QStringLiteral("GPS directory");
    if (directory == "Interop")
        return QStringLiteral("interoperability directory");
    return directory.startsWith("SubIFD") ? QStringLiteral("sub-directory") : directory;
}

/// What a block made for a file that had none holds beside the keys: the tags that EXIF asks of every block.
const std::set<TagPlace>& MadeBlockTags() {
    static const std::set<TagPlace> tags{
        {"IFD0", 0x011A}, {"IFD0", 0x011B}, {"IFD0", 0x0128}, {"IFD0", 0x0213}, {"Exif", 0x9000},
        {"Exif", 0x9101}, {"Exif", 0xA000}, {"Exif", 0xA001}, {"Exif", 0xA002}, {"Exif", 0xA003},
    };
    return tags;
}

QString ExifLosses(const std::optional<QByteArray>& oldBlock, const QByteArray& after,
                   const std::set<std::string, std::less<>>& keys, bool isThumbnailNew) {
    const QByteArray before = oldBlock.value_or(QByteArray());
    std::set<TagPlace> allowed;
    if (!oldBlock)
        allowed = MadeBlockTags();
    bool isGpsAllowed = false;
    for (const std::string& key : keys) {
        if (const auto found = KeyTags().find(key); found != KeyTags().end())
            allowed.insert(found->second.begin(), found->second.end());
        isGpsAllowed = isGpsAllowed || key.starts_with("System.GPS.");
    }
    const ExifTags oldTags(before);
    const ExifTags newTags(after, oldTags.Loops());
    const auto& old = oldTags.Tags();
    const auto& now = newTags.Tags();
    std::set<TagPlace> places;
    for (const auto& [place, value] : old)
        places.insert(place);
    for (const auto& [place, value] : now)
        places.insert(place);
    for (const TagPlace& place : places) {
        const auto was = old.find(place), is = now.find(place);
        if (was != old.end() && is != now.end() && was->second.IsKeptBy(is->second))
            continue;
        if (allowed.contains(place) || (isGpsAllowed && place.first == "GPS") ||
            (isThumbnailNew && place.first == "IFD1"))
            continue;
        if (place.second == MakerNote)
            return QStringLiteral("maker note");
        if (place.first == "IFD1")
            return QStringLiteral("thumbnail");
        return QStringLiteral("tag %1 of its %2")
            .arg(QStringLiteral("0x%1").arg(place.second, 4, 16, QChar(u'0')), DirectoryName(place.first));
    }
    return {};
}

} // namespace

QString WhatJpegRewriteLoses(const QByteArray& before, const QByteArray& after,
                             const std::set<std::string, std::less<>>& keys, bool isThumbnailNew) {
    const JpegParts old(before), now(after);
    const auto refusal = [](const QString& what) {
        return QStringLiteral("The change was not saved, since it would also have changed the file's %1.").arg(what);
    };
    if (now.Picture != old.Picture)
        return refusal(QStringLiteral("picture"));
    for (std::size_t index = 0; index < std::max(old.Others.size(), now.Others.size()); ++index) {
        if (index >= old.Others.size() || index >= now.Others.size() || old.Others[index] != now.Others[index])
            return refusal(SegmentName(index < old.Others.size() ? old.Others[index] : now.Others[index]));
    }
    if (old.Exif && !now.Exif)
        return refusal(QStringLiteral("EXIF block"));
    if (now.MoreExif.size() != old.MoreExif.size())
        return refusal(QStringLiteral("second EXIF block"));
    // A later block may change its orientation alone, in a turn, and its thumbnail where a new one was asked.
    std::set<std::string, std::less<>> turn;
    if (keys.contains(std::string_view("System.Photo.Orientation")))
        turn.emplace("System.Photo.Orientation");
    for (std::size_t index = 0; index < old.MoreExif.size(); ++index) {
        if (old.MoreExif[index] != now.MoreExif[index] &&
            !ExifLosses(old.MoreExif[index], now.MoreExif[index], turn, isThumbnailNew).isEmpty())
            return refusal(QStringLiteral("second EXIF block"));
    }
    if (const QString exif = ExifLosses(old.Exif, now.Exif.value_or(QByteArray()), keys, isThumbnailNew);
        !exif.isEmpty())
        return refusal(exif);
    if (keys.empty() && now.Xmp != old.Xmp)
        return refusal(QStringLiteral("XMP packet"));
    const bool isIptcAsked = std::ranges::any_of(
        keys, [](const std::string& key) { return std::ranges::find(iptcKeys, key) != iptcKeys.end(); });
    if (!isIptcAsked && now.Photoshop != old.Photoshop)
        return refusal(QStringLiteral("Photoshop resources"));
    return {};
}

} // namespace Vistaloom
