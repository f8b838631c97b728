// A JPEG's write, segment by segment: every segment but the first EXIF block, the first XMP packet, Photoshop's
// resources and MPF's index stands as it was, in its order, and so does the coded picture; those four are compared
// as readers take them, and every picture that MPF indexes stands where it says.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

namespace Vistaloom::WriteCheck {
namespace {

constexpr QByteArrayView xmpPrefix("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr QByteArrayView extendedXmpPrefix("http://ns.adobe.com/xmp/extension/\0", 35);
constexpr QByteArrayView photoshopPrefix("Photoshop 3.0\0", 14);
constexpr QByteArrayView profilePrefix("ICC_PROFILE\0", 12);
constexpr QByteArrayView mpfPrefix("MPF\0", 4);
constexpr std::uint16_t mpEntries = 0xB002;
constexpr qsizetype mpEntrySize = 16;

/// A JPEG's parts as the check sees them.
struct JpegParts {
    std::optional<QByteArray> Exif, Xmp;
    QByteArray Photoshop;
    /// The EXIF blocks after the first, which a turn by the tag turns too.
    std::vector<QByteArray> MoreExif;
    /// MPF's index, and where the offsets that it holds count from.
    std::optional<QByteArray> Mpf;
    std::uint64_t MpfBase = 0;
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
            if (segment->Code == JpegSegment::App1 && HasExifPrefix(data)) {
                (Exif ? MoreExif.emplace_back() : Exif.emplace()) = data.sliced(ExifPrefixSize);
            } else if (segment->Code == JpegSegment::App1 && !Xmp && data.startsWith(xmpPrefix)) {
                Xmp = data.sliced(xmpPrefix.size());
            } else if (segment->Code == JpegSegment::App13 && data.startsWith(photoshopPrefix)) {
                Photoshop += data.sliced(photoshopPrefix.size());
            } else if (segment->Code == JpegSegment::App2 && !Mpf && data.startsWith(mpfPrefix)) {
                Mpf = data.sliced(mpfPrefix.size());
                MpfBase = segment->DataAt + mpfPrefix.size();
            } else if (segment->Code != JpegSegment::StartOfImage) {
                Others.push_back(bytes.sliced(static_cast<qsizetype>(segment->At),
                                              static_cast<qsizetype>(segment->End() - segment->At)));
            }
        }
    }
};

/// What a segment is, for the user.
QString SegmentName(const QByteArray& segment) {

    const auto code = static_cast<std::uint8_t>(segment.at(1));
    const QByteArrayView data = QByteArrayView(segment).sliced(std::min<qsizetype>(4, segment.size()));
    if (code == JpegSegment::Comment)
        return QStringLiteral("its comments");
    if (code == JpegSegment::App2 && data.startsWith(profilePrefix))
        return QStringLiteral("its color profile");
    if (code == JpegSegment::App1 && HasExifPrefix(data))
        return QStringLiteral("its second EXIF block");
    if (code == JpegSegment::App1 && data.startsWith(extendedXmpPrefix))
        return QStringLiteral("its extended XMP");
    if (code == JpegSegment::App1 && data.startsWith(xmpPrefix))
        return QStringLiteral("its second XMP packet");
    if (code == JpegSegment::App2 && data.startsWith(mpfPrefix))
        return QStringLiteral("its second MPF index");
    return QStringLiteral("its application segment %1").arg(code, 2, 16, QChar(u'0')).toUpper();
}

/// MPF's pictures: their attributes, sizes and what depends on them, and where each stands in the file.
struct MpfPictures {
    QByteArray Descriptions;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Places;
};

MpfPictures PicturesOf(const QByteArray& mpf, std::uint64_t base) {
    MpfPictures pictures;
    const TiffDirectory index(MediaInput::FromBytes(mpf));
    for (const TiffEntry& entry : index.Entries()) {
        if (entry.Tag != mpEntries || entry.IsInline())
            continue;
        const QByteArray entries =
            mpf.mid(static_cast<qsizetype>(index.Number32(entry.Field.data())), static_cast<qsizetype>(entry.Size()));
        for (qsizetype at = 0; at + mpEntrySize <= entries.size(); at += mpEntrySize) {
            const auto number = [&](qsizetype offset) {
                return index.IsBigEndian() ? BigEndian<std::uint32_t>(entries, at + offset)
                                           : LittleEndian<std::uint32_t>(entries, at + offset);
            };
            QByteArray description = entries.sliced(at, mpEntrySize);
            description.replace(8, 4, QByteArray(4, '\0'));
            pictures.Descriptions += description;
            // The first picture, at offset 0, is the file's own.
            if (number(8) != 0)
                pictures.Places.emplace_back(base + number(8), number(4));
        }
    }
    return pictures;
}

QString MpfLoss(const JpegParts& old, const MediaInput& before, const JpegParts& now, const MediaInput& after) {
    if (!old.Mpf && !now.Mpf)
        return {};
    if (!old.Mpf || !now.Mpf)
        return QStringLiteral("its MPF index of the pictures that it holds");
    // The index's own tags, but for where the pictures stand, which follows what moved.
    Allowed none;
    OldCopies ignored;
    if (const QString loss = TiffStructureLoss(MediaInput::FromBytes(*old.Mpf), MediaInput::FromBytes(*now.Mpf), none,
                                               TiffHome::Embedded, ignored, {mpEntries});
        !loss.isEmpty())
        return QStringLiteral("its MPF index of the pictures that it holds");
    const MpfPictures was = PicturesOf(*old.Mpf, old.MpfBase), is = PicturesOf(*now.Mpf, now.MpfBase);
    if (was.Descriptions != is.Descriptions || !HoldTheSameBytes(before, was.Places, after, is.Places))
        return QStringLiteral("the other pictures that it holds, which would no longer stand where its MPF index says");
    return {};
}

} // namespace

QString JpegLoss(const MediaInput& beforeInput, const MediaInput& afterInput, const Allowed& allowed) {
    const QByteArray before = beforeInput.ReadAll(), after = afterInput.ReadAll();
    const JpegParts old(before), now(after);
    if (now.Picture != old.Picture)
        return Refusal(QStringLiteral("its picture"));
    if (const QString loss = OrderLoss(old.Others, now.Others, SegmentName); !loss.isEmpty())
        return Refusal(loss);
    if (now.MoreExif.size() != old.MoreExif.size())
        return Refusal(QStringLiteral("its second EXIF block"));
    OldCopies copies;
    // A later block may change its orientation alone, in a turn, and its thumbnail where a new one was asked.
    Allowed turn{.IsThumbnailNew = allowed.IsThumbnailNew};
    if (allowed.IsOrientation)
        turn.ExifTags = {std::pair(QStringLiteral("IFD"), std::uint16_t{274})};
    for (std::size_t index = 0; index < old.MoreExif.size(); ++index) {
        if (old.MoreExif[index] != now.MoreExif[index] &&
            !TiffStructureLoss(MediaInput::FromBytes(old.MoreExif[index]), MediaInput::FromBytes(now.MoreExif[index]),
                               turn, TiffHome::Embedded, copies)
                 .isEmpty())
            return Refusal(QStringLiteral("its second EXIF block"));
    }
    if (const QString loss = ExifAndXmpLoss(old.Exif, now.Exif, old.Xmp, now.Xmp, allowed, copies); !loss.isEmpty())
        return Refusal(loss);
    if (const QString loss = PhotoshopLoss(old.Photoshop, now.Photoshop, allowed, copies); !loss.isEmpty())
        return Refusal(loss);
    if (const QString loss = MpfLoss(old, beforeInput, now, afterInput); !loss.isEmpty())
        return Refusal(loss);
    return OldCopiesLoss(beforeInput, afterInput, copies);
}

} // namespace Vistaloom::WriteCheck
