/*
 * Answers the few questions about a picture that its metadata blocks can settle: orientation,
 * resolution, named colour space and date taken. Each answer tries its sources in a fixed order
 * and takes the first usable one, so a missing or malformed value moves the search on and throws
 * nothing here. EXIF tags are parsed afresh from the stored block on each call; nothing is cached.
 */
#include "Imaging/Codecs/Formats/EmbeddedMetadata.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Codecs/Formats/PhotoshopResources.h"
#include "Imaging/Codecs/Formats/TiffDirectory.h"

namespace Vistaloom {
namespace {

constexpr std::uint32_t inchUnit = 2;
constexpr std::uint32_t centimetreUnit = 3;

// Joins the three tags into one text, such as "2024:05:06 07:08:09" + ".25" + "+02:00". If that
// does not parse, the date is tried alone, so a bad fraction or offset costs only itself.
std::optional<DateTimeOffset> ExifDate(const TiffDirectory& tags, TiffTag date, TiffTag fraction, TiffTag offset) {
    const QByteArray text = tags.Text(date);
    if (text.isEmpty())
        return {};
    const QByteArray subSecond = tags.Text(fraction).left(7);
    const auto full = ParseMetadataDate(text + (subSecond.isEmpty() ? subSecond : '.' + subSecond) + tags.Text(offset));
    return full ? full : ParseMetadataDate(text);
}

/// The text of a simple property, written as `name="text"` or as `<name>text</name>`.
QByteArray SimpleXmpValue(const QByteArray& xmp, QByteArrayView name) {
    const qsizetype at = xmp.indexOf(name);
    if (at < 0)
        return {};
    // Only 64 bytes after the name are searched. A value whose closing character lies beyond them
    // comes back empty, not cut short.
    QByteArray rest = xmp.mid(at + name.size(), 64).trimmed();
    if (rest.startsWith('='))
        rest = rest.mid(1).trimmed();
    if (rest.isEmpty())
        return {};
    // The first character tells the form: after `="2024"` it is the quote, single or double, that
    // also ends the value; after `>2024<` the end is the next tag.
    const char closing = rest.front() == '>' ? '<' : rest.front();
    return rest.mid(1, std::max<qsizetype>(rest.indexOf(closing, 1) - 1, 0)).trimmed();
}

} // namespace

std::optional<ImageResolution> ResolutionFromUnit(double x, double y, std::uint32_t unit) {
    if ((unit != inchUnit && unit != centimetreUnit) || !std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0)
        return {};
    // Dots per centimetre become dots per inch: 3780 per metre is 37.8 per centimetre, or about 96
    // per inch.
    const double factor = unit == centimetreUnit ? 2.54 : 1;
    return ImageResolution{x * factor, y * factor};
}

std::optional<ImageResolution> ResolutionFromPixelsPerMetre(double x, double y) {
    return ResolutionFromUnit(x / 100, y / 100, centimetreUnit);
}

std::optional<DateTimeOffset> ParseMetadataDate(const QByteArray& text) {
    QByteArray iso = text;
    // The separators are overwritten by position, so ISO text passes through unchanged; the size
    // checks keep the indices within short or empty text.
    if (iso.size() >= 10)
        iso[4] = iso[7] = '-';
    if (iso.size() > 10)
        iso[10] = 'T';
    return DateTimeOffset::Parse(QString::fromLatin1(iso));
}

void EmbeddedMetadata::OfferExif(QByteArray block) {
    if (HasExifPrefix(block))
        block.remove(0, ExifPrefixSize);
    // Tested after the prefix is gone, so that a block of nothing but the prefix does not keep out
    // a later one.
    if (!Exif && !block.isEmpty())
        Exif = MediaInput::FromBytes(std::move(block));
}

int EmbeddedMetadata::Orientation() const {
    const std::uint32_t code = Exif ? TiffDirectory(*Exif).Integer(TiffTag::Orientation).value_or(1) : 1;
    return code >= 1 && code <= 8 ? static_cast<int>(code) : 1;
}

std::optional<ImageResolution> EmbeddedMetadata::Resolution() const {
    if (Exif) {
        const TiffDirectory tags(*Exif);
        // A missing number counts as 0, which is refused, so the Photoshop resources are asked
        // next.
        if (const std::optional<ImageResolution> dpi = ResolutionFromUnit(
                tags.Rational(TiffTag::XResolution).value_or(0), tags.Rational(TiffTag::YResolution).value_or(0),
                tags.Integer(TiffTag::ResolutionUnit).value_or(inchUnit)))
            return dpi;
    }
    return PhotoshopResolution(PhotoshopResources);
}

ColorDescription EmbeddedMetadata::NamedColorSpace() const {
    if (!Exif)
        return {};
    const TiffDirectory tags = TiffDirectory(*Exif).Child(TiffTag::ExifDirectory);
    const auto space = tags.Integer(TiffTag::ColorSpace);
    if (space == 1)
        return ColorDescription::FromCodePoints({});
    // Cameras mark Adobe RGB as "uncalibrated" with the option file's index; a few write 2.
    if (space == 2 || tags.Child(TiffTag::InteroperabilityDirectory).Text(TiffTag::InteroperabilityIndex) == "R03")
        return ColorDescription::FromChromaticities({.GreenX = 0.21, .GreenY = 0.71}, 563.0 / 256, "Adobe RGB (1998)");
    return {};
}

std::optional<DateTimeOffset> EmbeddedMetadata::DateTaken() const {
    using enum TiffTag;
    QByteArray xmp = this->Xmp;
    if (Exif) {
        const TiffDirectory root(*Exif);
        const TiffDirectory tags = root.Child(ExifDirectory);
        // The original date may stand in either directory; the EXIF one goes first.
        for (const TiffDirectory* directory : {&tags, &root}) {
            if (const auto date = ExifDate(*directory, DateTimeOriginal, SubSecondOriginal, OffsetTimeOriginal))
                return date;
        }
        if (const auto date = ExifDate(tags, DateTimeDigitized, SubSecondDigitized, OffsetTimeDigitized))
            return date;
        // A separate XMP block wins over the one held in a tag.
        if (xmp.isEmpty())
            xmp = root.Bytes(TiffTag::Xmp);
    }
    for (const char* name : {"exif:DateTimeOriginal", "photoshop:DateCreated", "xmp:CreateDate"}) {
        if (const auto date = ParseMetadataDate(SimpleXmpValue(xmp, name)))
            return date;
    }
    return PropertyKeys::DateTaken.Get(Properties);
}

} // namespace Vistaloom
