/*
 * Reads and edits EXIF and XMP metadata held in byte arrays. EXIF goes through Tiff, which reads
 * and writes numbers at offsets in the block's own byte order. Offsets inside a block must stay
 * true, so edits write in place, make up removed bytes with zeros, or append at the end. PatchExif
 * applies its edits in a fixed order, because a new resolution can move the first directory and a
 * removed entry moves the next-directory link. The JPEG functions find or replace the segment that
 * holds such a block, and the XMP functions rewrite the packet as text.
 */
#include "Imaging/Encoders/ExifPatch.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace Vistaloom {
namespace {

constexpr std::uint16_t orientationTag = 0x0112, exifPointerTag = 0x8769, colorSpaceTag = 0xA001;
constexpr std::uint16_t pixelXTag = 0xA002, pixelYTag = 0xA003, makerNoteTag = 0x927C;
constexpr std::uint16_t resolutionXTag = 0x011A, resolutionYTag = 0x011B, resolutionUnitTag = 0x0128;
constexpr std::uint16_t yCbCrPositioningTag = 0x0213, gpsPointerTag = 0x8825, interopPointerTag = 0xA005;
constexpr std::uint16_t stripOffsetsTag = 0x0111, stripByteCountsTag = 0x0117;
constexpr std::uint16_t thumbnailOffsetTag = 0x0201, thumbnailLengthTag = 0x0202;
constexpr std::uint16_t exifVersionTag = 0x9000, componentsConfigurationTag = 0x9101, flashpixVersionTag = 0xA000;
constexpr std::uint16_t shortType = 3, longType = 4, rationalType = 5, undefinedType = 7;
// The resolution unit's value for dots per inch.
constexpr std::uint32_t inches = 2;

// Eight bytes are the length of a TIFF header, so the first directory's offset, at 4, can be read
// once this holds.
bool IsTiffStructure(QByteArrayView bytes) {
    return bytes.size() >= 8 && (bytes.startsWith("II*\0") || bytes.startsWith("MM\0*"));
}

// Edits the caller's array through a reference, so the array must outlive it, and growth through
// either is seen by both. Positions are plain offsets rather than pointers, and so survive a
// reallocation.
class Tiff {
public:
    explicit Tiff(QByteArray& bytes) : bytes(bytes), isLittle(bytes.startsWith("II")) {}

    bool IsValid() const { return IsTiffStructure(bytes); }
    bool Has(qsizetype at, qsizetype count) const { return at >= 0 && count >= 0 && at + count <= bytes.size(); }

    // Reads 2 bytes, or 4 for another size. Out of range it gives 0, which callers take as no
    // directory or no link.
    std::uint32_t U(qsizetype at, int size) const {
        if (!Has(at, size))
            return 0;
        const char* data = bytes.constData() + at;
        if (size == 2)
            return isLittle ? qFromLittleEndian<quint16>(data) : qFromBigEndian<quint16>(data);
        return isLittle ? qFromLittleEndian<quint32>(data) : qFromBigEndian<quint32>(data);
    }
    // A write that would pass the end is dropped whole, so the block never grows here.
    void Set(qsizetype at, int size, std::uint32_t value) {
        if (!Has(at, size))
            return;
        char* data = bytes.data() + at;
        if (size == 2)
            isLittle ? qToLittleEndian<quint16>(value, data) : qToBigEndian<quint16>(value, data);
        else
            isLittle ? qToLittleEndian<quint32>(value, data) : qToBigEndian<quint32>(value, data);
    }

    /// Calls `visit(tag, type, count, entryOffset)` for each entry; returns the offset of the next-directory link.
    template <typename Visit>
    qsizetype Walk(std::uint32_t offset, Visit visit) const {
        // A directory that is cut short, or of the 64-bit kind, is not visited at all and gives
        // -1. Callers test for that before they use the link.
        const TiffDirectory directory = TiffDirectory(MediaInput::FromBytes(bytes)).At(offset);
        if (!directory.IsWhole() || directory.IsBig())
            return -1;
        for (const TiffEntry& entry : directory.Entries())
            visit(entry.Tag, std::uint32_t{entry.Type}, entry.Count, static_cast<qsizetype>(entry.At));
        return static_cast<qsizetype>(directory.NextAt());
    }

    /// A single SHORT or LONG value, set where it fits.
    void SetValue(std::uint32_t type, std::uint32_t count, qsizetype entry, std::uint32_t value) {
        // One value stands in the entry itself, 8 bytes in, after tag, type and count. The type is
        // kept, so a value too large for it is not written: a width of 70000 leaves a SHORT as it
        // was.
        if (count != 1)
            return;
        if (type == shortType && value <= 0xFFFF)
            Set(entry + 8, 2, value);
        else if (type == longType)
            Set(entry + 8, 4, value);
    }

    /// Takes an entry out of its directory: the later entries and the next-directory link move up in its place.
    void RemoveEntry(std::uint32_t directory, qsizetype entry) {
        const std::uint32_t count = U(directory, 2);
        // Two bytes of count, 12 for each entry and 4 for the link.
        const qsizetype end = directory + 2 + 12 * qsizetype{count} + 4;
        if (count == 0 || !Has(entry, 12) || !Has(directory, end - directory))
            return;
        // The 12 bytes taken out are put back as zeros at the directory's old end, so that what
        // follows keeps its offset. With 3 entries at 8 the directory ends at 50: zeros fill 38 to
        // 50, and the link moves from 46 to 34. Offsets of later entries and of the link, read
        // before this call, no longer hold.
        bytes.remove(entry, 12);
        bytes.insert(end - 12, QByteArray(12, '\0'));
        Set(directory, 2, count - 1);
    }

    /// Appends bytes at an even offset, as the format wants, and gives that offset.
    std::uint32_t Append(QByteArrayView data) {
        // The padding byte comes first, so the offset returned is that of the data itself.
        if (bytes.size() % 2)
            bytes.append('\0');
        const auto offset = static_cast<std::uint32_t>(bytes.size());
        bytes.append(data);
        return offset;
    }

    QByteArray& bytes;
    // Taken from the first bytes at construction. Code that builds a block from zeros has to set
    // it by hand.
    bool isLittle;
};

/// An unsigned rational of hundredths.
QByteArray Rational(const Tiff& tiff, double value) {
    QByteArray bytes(8, '\0');
    QByteArray copy = bytes;
    Tiff writer(copy);
    writer.isLittle = tiff.isLittle;
    // 72.5 becomes 7250 over 100. The numerator is held to at least 1, so a tiny or negative value
    // cannot give a resolution of zero.
    writer.Set(0, 4, static_cast<std::uint32_t>(std::clamp(std::lround(value * 100), 1L, 0x7FFFFFFFL)));
    writer.Set(4, 4, 100);
    return copy;
}

/// Sets the resolution where the first directory has its three tags, and otherwise rebuilds that directory at the end
/// with them, every other entry as it stood.
void SetResolution(Tiff& tiff, std::pair<double, double> dpi) {
    const std::uint32_t first = tiff.U(4, 4);
    std::map<std::uint16_t, qsizetype> found;
    tiff.Walk(first, [&](std::uint16_t tag, std::uint32_t type, std::uint32_t count, qsizetype entry) {
        // A tag of another type or count is not recorded, so it leads to the rebuild below, which
        // replaces it.
        if (((tag == resolutionXTag || tag == resolutionYTag) && type == rationalType && count == 1) ||
            (tag == resolutionUnitTag && type == shortType && count == 1))
            found[tag] = entry;
    });
    if (found.size() == 3) {
        const std::uint32_t x = tiff.U(found[resolutionXTag] + 8, 4), y = tiff.U(found[resolutionYTag] + 8, 4);
        // Both values must lie within the block before either is touched. Eight bytes replace
        // eight, so no offset changes.
        if (tiff.Has(x, 8) && tiff.Has(y, 8)) {
            tiff.bytes.replace(x, 8, Rational(tiff, dpi.first));
            tiff.bytes.replace(y, 8, Rational(tiff, dpi.second));
            tiff.Set(found[resolutionUnitTag] + 8, 2, inches);
            return;
        }
    }
    // A map, because TIFF wants a directory's entries in ascending order of tag, and the three new
    // ones have to fall into place among the old.
    std::map<std::uint16_t, QByteArray> entries;
    const qsizetype link = tiff.Walk(first, [&](std::uint16_t tag, std::uint32_t, std::uint32_t, qsizetype entry) {
        // The 12 bytes are copied as they stand: values outside the entry are not moved, so the
        // offsets in them still hold.
        if (tag != resolutionXTag && tag != resolutionYTag && tag != resolutionUnitTag)
            entries[tag] = tiff.bytes.mid(entry, 12);
    });
    // An unreadable directory gives no entries and no link, so the new one then has the three
    // resolution tags alone.
    const std::uint32_t next = link < 0 ? 0 : tiff.U(link, 4);
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        QByteArray bytes(12, '\0');
        Tiff writer(bytes);
        writer.isLittle = tiff.isLittle;
        writer.Set(0, 2, tag);
        writer.Set(2, 2, type);
        writer.Set(4, 4, 1);
        writer.Set(8, type == shortType ? 2 : 4, value);
        return bytes;
    };
    // The values are appended before the directory is, since its entries need their offsets.
    entries[resolutionXTag] = entry(resolutionXTag, rationalType, tiff.Append(Rational(tiff, dpi.first)));
    entries[resolutionYTag] = entry(resolutionYTag, rationalType, tiff.Append(Rational(tiff, dpi.second)));
    entries[resolutionUnitTag] = entry(resolutionUnitTag, shortType, inches);
    QByteArray directory(2, '\0');
    for (const auto& [tag, bytes] : entries)
        directory += bytes;
    directory += QByteArray(4, '\0');
    const std::uint32_t offset = tiff.Append(directory);
    tiff.Set(offset, 2, static_cast<std::uint32_t>(entries.size()));
    tiff.Set(offset + 2 + 12 * static_cast<qsizetype>(entries.size()), 4, next);
    // The header is pointed at the new directory, so an offset of the first directory that was
    // read before is out of date.
    tiff.Set(4, 4, offset);
}

/// The size of one value of a TIFF type; 0 for a type that TIFF does not know.
std::uint32_t TypeSize(std::uint32_t type) {
    // Indexed by the type's number: SHORT is 3 and takes 2 bytes, RATIONAL is 5 and takes 8.
    static constexpr std::array<std::uint32_t, 14> sizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < sizes.size() ? sizes[type] : 0;
}

using Span = std::pair<qsizetype, qsizetype>;

/// The bytes of a directory, and those of each value that stands outside it.
void AddSpans(const Tiff& tiff, std::uint32_t directory, std::vector<Span>& spans) {
    const qsizetype link =
        tiff.Walk(directory, [&](std::uint16_t, std::uint32_t type, std::uint32_t count, qsizetype entry) {
            const std::uint64_t size = std::uint64_t{TypeSize(type)} * count;
            // A value of up to 4 bytes stands in its entry and is covered by the directory's span.
            // One RATIONAL takes 8, so it gets a span of its own. An unknown type has size 0 and
            // adds none.
            if (size > 4 && tiff.Has(tiff.U(entry + 8, 4), static_cast<qsizetype>(size)))
                spans.emplace_back(tiff.U(entry + 8, 4), static_cast<qsizetype>(size));
        });
    if (link >= 0)
        spans.emplace_back(directory, link + 4 - directory);
}

/// The SHORT or LONG values of an entry.
std::vector<std::uint32_t> Integers(const Tiff& tiff, std::uint32_t type, std::uint32_t count, qsizetype entry) {
    const std::uint32_t size = type == shortType ? 2 : type == longType ? 4 : 0;
    if (size == 0 || !tiff.Has(entry + 8, 4))
        return {};
    // Two SHORTs fill the entry's 4 bytes exactly; with three, the field holds an offset instead.
    const qsizetype at = std::uint64_t{size} * count <= 4 ? entry + 8 : tiff.U(entry + 8, 4);
    // Checked before the loop, so a damaged count cannot make it run past the block.
    if (!tiff.Has(at, static_cast<qsizetype>(std::uint64_t{size} * count)))
        return {};
    std::vector<std::uint32_t> values;
    for (std::uint32_t index = 0; index < count; ++index)
        values.push_back(tiff.U(at + qsizetype{index} * size, static_cast<int>(size)));
    return values;
}

/// Unlinks the thumbnail's directory, and clears its bytes (the directory, its values and the picture) where nothing
/// that stays shares them: a thumbnail shows the old pixels, the whole picture of one that is cropped, and unlinked it
/// would still be there for anyone who reads the bytes.
void DropThumbnail(Tiff& tiff, std::uint32_t first, qsizetype link) {
    const std::uint32_t thumbnail = tiff.U(link, 4);
    // The link goes first, so the thumbnail is out of the chain even where its bytes have to stay.
    tiff.Set(link, 4, 0);
    if (thumbnail == 0 || thumbnail == first)
        return;
    std::vector<Span> kept;
    // Collects what stays: the first directory and the EXIF, GPS and interoperability ones reached
    // from it. The list grows while it is walked. A directory already listed is not added again,
    // so pointers that form a ring end, and at most 8 are read.
    std::vector<std::uint32_t> directories{first};
    for (std::size_t index = 0; index < directories.size() && index < 8; ++index) {
        AddSpans(tiff, directories[index], kept);
        tiff.Walk(directories[index], [&](std::uint16_t tag, std::uint32_t, std::uint32_t count, qsizetype entry) {
            const std::uint32_t child = tiff.U(entry + 8, 4);
            if ((tag == exifPointerTag || tag == gpsPointerTag || tag == interopPointerTag) && count == 1 &&
                child != 0 && std::ranges::find(directories, child) == directories.end())
                directories.push_back(child);
        });
    }
    // The link leads to a directory that is also in use elsewhere, so none of its bytes are
    // cleared.
    if (std::ranges::find(directories, thumbnail) != directories.end())
        return;
    std::vector<Span> dropped;
    AddSpans(tiff, thumbnail, dropped);
    std::map<std::uint16_t, std::vector<std::uint32_t>> picture;
    tiff.Walk(thumbnail, [&](std::uint16_t tag, std::uint32_t type, std::uint32_t count, qsizetype entry) {
        if (tag == thumbnailOffsetTag || tag == thumbnailLengthTag || tag == stripOffsetsTag ||
            tag == stripByteCountsTag)
            picture[tag] = Integers(tiff, type, count, entry);
    });
    // The picture is either one JPEG stream or a set of strips. A missing tag gives an empty list,
    // and offsets without a matching length are passed over.
    for (const auto [offsets, lengths] :
         {std::pair{thumbnailOffsetTag, thumbnailLengthTag}, std::pair{stripOffsetsTag, stripByteCountsTag}})
        for (std::size_t index = 0; index < std::min(picture[offsets].size(), picture[lengths].size()); ++index)
            dropped.emplace_back(picture[offsets][index], picture[lengths][index]);
    // A camera's thumbnail may run a few bytes past the block's end: what of it the block holds goes all the same.
    for (const auto& [at, wanted] : dropped) {
        // A picture at 1000 that claims 5000 bytes in a block of 5500 is cut to 4500. An offset
        // past the end gives a negative size, which the test below turns away.
        const qsizetype size = std::min(wanted, tiff.bytes.size() - at);
        // The ends are exclusive: spans of 100 to 150 and 150 to 200 do not overlap. One shared
        // byte keeps the whole span.
        const bool isShared = std::ranges::any_of(
            kept, [&](const Span& span) { return at < span.first + span.second && span.first < at + size; });
        if (!isShared && size > 0 && tiff.Has(at, size))
            std::fill_n(tiff.bytes.data() + at, size, '\0');
    }
}

} // namespace

std::optional<int> ReadExifOrientation(const QByteArray& block) {
    if (!IsTiffStructure(block))
        return {};
    const auto orientation = TiffDirectory(MediaInput::FromBytes(block)).Integer(TiffTag::Orientation);
    return orientation ? std::optional(static_cast<int>(*orientation)) : std::nullopt;
}

std::optional<int> ReadExifColorSpace(const QByteArray& block) {
    if (!IsTiffStructure(block))
        return {};
    // The colour space stands in the EXIF directory, a child of the first, unlike the orientation.
    const auto colorSpace =
        TiffDirectory(MediaInput::FromBytes(block)).Child(TiffTag::ExifDirectory).Integer(TiffTag::ColorSpace);
    return colorSpace ? std::optional(static_cast<int>(*colorSpace)) : std::nullopt;
}

namespace {

/// The offset and length of the TIFF structure in a JPEG's first EXIF segment.
std::optional<std::pair<qsizetype, qsizetype>> FindExif(const QByteArray& jpeg) {
    JpegSegments segments(jpeg);
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        // The search ends where the compressed picture data begins.
        if (segment->Code == JpegSegment::StartOfScan)
            return {};
        const auto data = static_cast<qsizetype>(segment->DataAt), size = static_cast<qsizetype>(segment->DataSize);
        if (segment->Code == JpegSegment::App1 && HasExifPrefix(segments.Data(*segment)))
            return std::pair{data + ExifPrefixSize, size - ExifPrefixSize};
    }
    return {};
}

} // namespace

std::optional<int> ReadJpegOrientation(const QByteArray& jpeg) {
    const auto exif = FindExif(jpeg);
    return exif ? ReadExifOrientation(jpeg.mid(exif->first, exif->second)) : std::nullopt;
}

QByteArray ReadJpegExif(const QByteArray& jpeg) {
    const auto exif = FindExif(jpeg);
    return exif ? jpeg.mid(exif->first, exif->second) : QByteArray();
}

bool SetJpegExif(QByteArray& jpeg, const QByteArray& tiff) {
    // The segment's length counts itself and the prefix.
    const qsizetype length = 2 + ExifPrefixSize + tiff.size();
    // The length field has 16 bits. A block too large for one segment leaves the JPEG untouched.
    if (length > 0xFFFF)
        return false;
    QByteArray segment(4, '\0');
    segment[0] = char(0xFF);
    segment[1] = char(JpegSegment::App1);
    qToBigEndian(static_cast<std::uint16_t>(length), segment.data() + 2);
    segment.append(ExifPrefix, ExifPrefixSize).append(tiff);
    JpegSegments segments(jpeg);
    // After the start of the image, and after a JFIF segment that follows it.
    qsizetype at = 2;
    while (const std::optional<JpegSegment> found = segments.Next()) {
        if (found->Code == JpegSegment::StartOfScan)
            break;
        if (found->Code == JpegSegment::App1 && HasExifPrefix(segments.Data(*found))) {
            // The first EXIF segment is replaced where it stands, marker and all. The walk ends
            // here, since its offsets describe the bytes before the change.
            jpeg.replace(static_cast<qsizetype>(found->At), static_cast<qsizetype>(found->End() - found->At), segment);
            return true;
        }
        if (found->Code == JpegSegment::App0 && found->At == 2)
            at = static_cast<qsizetype>(found->End());
    }
    // Reached when no EXIF segment was found before the scan.
    jpeg.insert(at, segment);
    return true;
}

QByteArray MinimalExif(QSize size, bool isSrgb, std::optional<std::pair<double, double>> dpi) {
    // Little-endian, the first directory at 8 with the tags that EXIF asks of it and no next one: the resolution,
    // chroma samples centred, as JPEG's are, and the EXIF directory; that one with its version, the order of its
    // components, the Flashpix version, the colour space and, where known, the picture's size. Then the two
    // resolutions' values.
    const bool isSized = size.isValid();
    const int firstEntries = 5, exifEntries = isSized ? 6 : 4;
    // 8 + 2 + 60 + 4 = 74. With a size, the EXIF directory then ends at 74 + 2 + 72 + 4 = 152,
    // where the resolutions' values are appended.
    const qsizetype exifAt = 8 + 2 + 12 * firstEntries + 4;
    QByteArray bytes(exifAt + 2 + 12 * exifEntries + 4, '\0');
    Tiff tiff(bytes);
    // The buffer is still all zeros when the Tiff is made, so the byte order cannot have been read
    // from it.
    tiff.isLittle = true;
    bytes.replace(0, 4, QByteArrayView("II*\0", 4));
    tiff.Set(4, 4, 8);
    tiff.Set(8, 2, firstEntries);
    tiff.Set(exifAt, 2, exifEntries);
    // The index gives the entry's place, so calls have to number the tags in ascending order, as
    // TIFF wants.
    const auto put = [&](qsizetype directory, int index, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                         std::uint32_t value) {
        const qsizetype entry = directory + 2 + 12 * index;
        tiff.Set(entry, 2, tag);
        tiff.Set(entry + 2, 2, type);
        tiff.Set(entry + 4, 4, count);
        tiff.Set(entry + 8, type == shortType ? 2 : 4, value);
    };
    // Four bytes of UNDEFINED, in the order they stand.
    const auto undefined = [&](qsizetype directory, int index, std::uint16_t tag, QByteArrayView four) {
        put(directory, index, tag, undefinedType, 4, 0);
        // Written straight into the bytes, since the byte order must not turn them round.
        bytes.replace(directory + 2 + 12 * index + 8, 4, four);
    };
    const auto [dpiX, dpiY] = dpi.value_or(std::pair(72.0, 72.0));
    put(8, 0, resolutionXTag, rationalType, 1, tiff.Append(Rational(tiff, dpiX)));
    put(8, 1, resolutionYTag, rationalType, 1, tiff.Append(Rational(tiff, dpiY)));
    put(8, 2, resolutionUnitTag, shortType, 1, inches);
    put(8, 3, yCbCrPositioningTag, shortType, 1, 1);
    put(8, 4, exifPointerTag, longType, 1, static_cast<std::uint32_t>(exifAt));
    undefined(exifAt, 0, exifVersionTag, "0232");
    // Y, Cb, Cr, and no fourth component.
    undefined(exifAt, 1, componentsConfigurationTag, QByteArrayView("\1\2\3\0", 4));
    undefined(exifAt, 2, flashpixVersionTag, "0100");
    put(exifAt, 3, colorSpaceTag, shortType, 1, isSrgb ? 1 : 0xFFFF);
    if (isSized) {
        put(exifAt, 4, pixelXTag, longType, 1, static_cast<std::uint32_t>(size.width()));
        put(exifAt, 5, pixelYTag, longType, 1, static_cast<std::uint32_t>(size.height()));
    }
    return bytes;
}

QByteArray PatchExif(QByteArray bytes, const ExifEdits& edits) {
    Tiff tiff(bytes);
    if (!tiff.IsValid())
        return {};
    // Comes before the first directory's offset is read, because it may build a new one elsewhere.
    if (edits.Resolution)
        SetResolution(tiff, *edits.Resolution);
    const std::uint32_t first = tiff.U(4, 4);
    std::uint32_t exifDirectory = 0;
    // Only noted during the walk and removed after it, because removal shifts the entries being
    // visited.
    qsizetype orientation = -1;
    tiff.Walk(first, [&](std::uint16_t tag, std::uint32_t type, std::uint32_t count, qsizetype entry) {
        if (tag == orientationTag && edits.RemoveOrientation)
            orientation = entry;
        else if (tag == orientationTag && edits.Orientation)
            tiff.SetValue(type, count, entry, static_cast<std::uint32_t>(*edits.Orientation));
        else if (tag == exifPointerTag && count == 1)
            exifDirectory = tiff.U(entry + 8, 4);
    });
    if (orientation >= 0)
        tiff.RemoveEntry(first, orientation);
    // Walked again for the link, which the removal may have moved. A first directory that cannot
    // be read gives an empty result.
    const qsizetype link = tiff.Walk(first, [](auto...) {});
    if (link < 0)
        return {};
    if (exifDirectory != 0 && exifDirectory != first) {
        qsizetype makerNote = -1;
        tiff.Walk(exifDirectory, [&](std::uint16_t tag, std::uint32_t type, std::uint32_t count, qsizetype entry) {
            if (tag == pixelXTag && edits.Dimensions)
                tiff.SetValue(type, count, entry, static_cast<std::uint32_t>(edits.Dimensions->width()));
            else if (tag == pixelYTag && edits.Dimensions)
                tiff.SetValue(type, count, entry, static_cast<std::uint32_t>(edits.Dimensions->height()));
            else if (tag == colorSpaceTag && edits.ColorSpace)
                tiff.SetValue(type, count, entry, static_cast<std::uint32_t>(*edits.ColorSpace));
            else if (tag == makerNoteTag && edits.RemoveMakerNote)
                makerNote = entry;
        });
        if (makerNote >= 0) {
            // Its bytes are cleared too: a maker note holds the camera's serial numbers and more.
            const std::uint32_t count = tiff.U(makerNote + 4, 4), offset = tiff.U(makerNote + 8, 4);
            // Its values are single bytes, so up to 4 stand in the entry and go with it; more lie
            // at the offset. They are cleared before the entry is removed, since it holds that
            // offset.
            if (count > 4 && tiff.Has(offset, count))
                std::fill_n(bytes.data() + offset, count, '\0');
            tiff.RemoveEntry(exifDirectory, makerNote);
        }
    }
    // The link is still right here: removing the maker note's entry changes neither the block's
    // length nor the first directory.
    if (!edits.KeepsThumbnail)
        DropThumbnail(tiff, first, link);
    if (!edits.Thumbnail.isEmpty()) {
        // The new directory goes at the end, at an even offset. In a block of 1001 bytes it starts
        // at 1002 and takes 78, the two resolutions stand at 1080 and 1088, and the JPEG follows
        // at 1096.
        if (bytes.size() % 2)
            bytes.append('\0');
        const auto directory = static_cast<std::uint32_t>(bytes.size());
        // The resolution is one that the thumbnail's directory must have, as the first's must: the picture's own, or
        // the usual 72 dots per inch.
        constexpr int entries = 6;
        bytes.append(QByteArray(2 + 12 * entries + 4, '\0'));
        const auto resolution = static_cast<std::uint32_t>(bytes.size());
        const auto [dpiX, dpiY] = edits.Resolution.value_or(std::pair(72.0, 72.0));
        Tiff rationals(bytes);
        bytes.append(Rational(rationals, dpiX));
        bytes.append(Rational(rationals, dpiY));
        const auto data = static_cast<std::uint32_t>(bytes.size());
        bytes.append(edits.Thumbnail);
        Tiff grown(bytes);
        // Hangs the new directory on the first one, in place of what the link held. Its own link
        // stays zero, which ends the chain.
        grown.Set(link, 4, directory);
        grown.Set(directory, 2, entries);
        const auto put = [&](int index, std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
            const qsizetype entry = directory + 2 + 12 * index;
            grown.Set(entry, 2, tag);
            grown.Set(entry + 2, 2, type);
            grown.Set(entry + 4, 4, 1);
            grown.Set(entry + 8, type == shortType ? 2 : 4, value);
        };
        put(0, 0x0103, shortType, 6); // Compression: JPEG.
        put(1, resolutionXTag, rationalType, resolution);
        // The vertical resolution follows the horizontal one, 8 bytes on.
        put(2, resolutionYTag, rationalType, resolution + 8);
        put(3, resolutionUnitTag, shortType, inches);
        put(4, 0x0201, longType, data);
        put(5, 0x0202, longType, static_cast<std::uint32_t>(edits.Thumbnail.size()));
    }
    return bytes;
}

namespace {

/// Sets a property of the packet where it has one, whether as an attribute or as an element of its own: the value is
/// what stands between the pattern's two groups.
void SetXmpValue(QString& text, const QString& name, const QString& value) {
    const QString escaped = QRegularExpression::escape(name);
    // The first pattern takes name="4000", with either quote, the second <name>4000</name>. The
    // word boundary keeps a longer name that ends in the same letters from matching.
    for (const QRegularExpression& pattern :
         {QRegularExpression(R"re((\b)re" + escaped + R"re(\s*=\s*["'])[^"'<>]*(["']))re"),
          QRegularExpression("(<" + escaped + R"re((?:\s[^>]*)?>)[^<]*(</)re" + escaped + ">)")}) {
        QString patched;
        qsizetype done = 0;
        for (auto matches = pattern.globalMatch(text); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            // Copies up to the end of the first group, adds the value and goes on from the second,
            // so the old value drops out and the quotes or tags stay. Matching runs on the old
            // text, which is replaced after the loop.
            patched += text.sliced(done, match.capturedEnd(1) - done);
            patched += value;
            done = match.capturedStart(2);
        }
        // Zero means that nothing matched: a property that the packet lacks is not added.
        if (done > 0)
            text = patched + text.sliced(done);
    }
}

} // namespace

QByteArray PatchXmpDimensions(QByteArray xmp, QSize size) {
    if (xmp.isEmpty() || size.isEmpty())
        return xmp;
    QString text = QString::fromUtf8(xmp);
    for (const auto& [name, value] : {std::pair{"exif:PixelXDimension", size.width()},
                                      {"exif:PixelYDimension", size.height()},
                                      {"tiff:ImageWidth", size.width()},
                                      {"tiff:ImageLength", size.height()}})
        SetXmpValue(text, name, QString::number(value));
    return text.toUtf8();
}

QByteArray WithoutXmpThumbnails(QByteArray xmp) {
    static const QRegularExpression binding(R"re(xmlns:([\w.-]+)\s*=\s*["']http://ns\.adobe\.com/xap/1\.0/["'])re");
    // A cheap test that spares most of the work for a packet without the word.
    if (!xmp.contains("Thumbnails"))
        return xmp;
    QString text = QString::fromUtf8(xmp);
    // XML lets a packet bind any prefix to a namespace, so the ones in use are looked up rather
    // than assumed.
    QStringList prefixes;
    for (auto bound = binding.globalMatch(text); bound.hasNext();)
        prefixes << QRegularExpression::escape(bound.next().captured(1));
    for (const QString& prefix : prefixes) {
        const QString name = prefix + ":Thumbnails";
        // Empty elements go first. The pattern below would take one for an opening tag and delete
        // everything up to a later closing tag.
        text.remove(QRegularExpression("<" + name + R"re(\b[^>]*/>)re"));
        // The shortest match ends at the first closing tag, so what lies between two such elements
        // stays. The dot has to match line breaks, as the content may span lines.
        text.remove(QRegularExpression("<" + name + R"re(\b[^>]*>.*?</)re" + name + R"re(\s*>)re",
                                       QRegularExpression::DotMatchesEverythingOption));
    }
    return text.toUtf8();
}

} // namespace Vistaloom
