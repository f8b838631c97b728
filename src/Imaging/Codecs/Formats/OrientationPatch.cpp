/*
 * Overwrites orientation values in place, in TIFF structures, XMP packets and the JPEG segments
 * that carry either. SetJpegOrientation walks the segments before the first scan and passes
 * pointers into the caller's bytes to the two smaller setters. XmpWithOrientation works on a copy
 * instead, and is the one that may change a length, when it takes the property out.
 */
#include "Imaging/Codecs/Formats/OrientationPatch.h"

#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace Vistaloom {
namespace {

// The 29 bytes include the zero that ends the name.
constexpr QByteArrayView xmpPrefix("http://ns.adobe.com/xap/1.0/\0", 29);

/// The value of each tiff:Orientation, as an attribute (`tiff:Orientation="6"`) or as an element.
const QRegularExpression& XmpOrientation() {
    static const QRegularExpression property(R"re(tiff:Orientation\s*(?:=\s*["']|>)\s*([0-9]+))re");
    return property;
}

} // namespace

bool SetTiffOrientation(char* tiff, qsizetype size, std::uint16_t orientation) {
    // The array refers to the caller's memory without copying it, so that memory must stay in
    // place while the directory is read.
    const TiffDirectory first(MediaInput::FromBytes(QByteArray::fromRawData(tiff, size)));
    // BigTIFF entries are laid out differently, and the value would not stand at byte 8.
    if (first.IsBig())
        return false;
    const std::vector<TiffEntry> entries = first.Entries();
    const auto entry = std::ranges::find(entries, static_cast<std::uint16_t>(TiffTag::Orientation), &TiffEntry::Tag);
    if (entry == entries.end() || entry->Type != static_cast<std::uint16_t>(TiffType::Short) || entry->Count != 1)
        return false;
    // An entry has two bytes of tag, two of type and four of count before its value. A single
    // SHORT takes the first two bytes of the field in either byte order: 6 is written as 06 00 or
    // as 00 06.
    char* field = tiff + entry->At + 8;
    first.IsBigEndian() ? qToBigEndian(orientation, field) : qToLittleEndian(orientation, field);
    return true;
}

bool PatchXmpOrientation(char* packet, qsizetype size, std::uint16_t orientation) {
    if (orientation > 9)
        return false;
    // Collected first and written only after every match has passed, so that a refusal leaves the
    // packet untouched.
    std::vector<qsizetype> digits;
    // Latin-1 makes one character of each byte, so a position in the string is also one in the
    // packet, even after UTF-8 text.
    for (auto matches = XmpOrientation().globalMatch(QString::fromLatin1(packet, size)); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength(1) != 1)
            return false;
        digits.push_back(match.capturedStart(1));
    }
    for (const qsizetype at : digits)
        packet[at] = static_cast<char>('0' + orientation);
    return true;
}

QByteArray XmpWithOrientation(QByteArray xmp, int orientation) {
    if (orientation < 0 || orientation > 8 || xmp.isEmpty())
        return xmp;
    if (orientation == 0) {
        static const QRegularExpression anyForm(
            R"re(\s*tiff:Orientation\s*=\s*["']\d+["']|\s*<tiff:Orientation>\s*\d+\s*</tiff:Orientation>)re");
        // Positions do not matter here, as the whole text is converted back.
        return QString::fromUtf8(xmp).remove(anyForm).toUtf8();
    }
    QByteArray patched = xmp;
    // Where the patch is refused, as for a value of two digits, the packet comes back as it was.
    return PatchXmpOrientation(patched.data(), patched.size(), static_cast<std::uint16_t>(orientation)) ? patched : xmp;
}

bool SetJpegOrientation(QByteArray& jpeg, std::uint16_t orientation) {
    if (orientation < 1 || orientation > 8)
        return false;
    std::optional<bool> isFirstDone;
    // The walk shares the bytes until data() below detaches the caller's array. It then goes on
    // over the old ones, which is sound because no length changes.
    JpegSegments segments(jpeg);
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        if (segment->Code == JpegSegment::StartOfScan)
            break;
        if (segment->Code != JpegSegment::App1)
            continue;
        const QByteArray data = segments.Data(*segment);
        char* start = jpeg.data() + segment->DataAt;
        if (HasExifPrefix(data)) {
            const bool isDone = SetTiffOrientation(start + ExifPrefixSize, data.size() - ExifPrefixSize, orientation);
            // Only the first block's answer is kept: if it had no orientation and the second did,
            // the result is false, though the second has been set.
            isFirstDone = isFirstDone.value_or(isDone);
        } else if (data.startsWith(xmpPrefix) && !PatchXmpOrientation(start, data.size(), orientation)) {
            // Blocks met before this one may already carry the new value.
            return false;
        }
    }
    return isFirstDone.value_or(false);
}

} // namespace Vistaloom
