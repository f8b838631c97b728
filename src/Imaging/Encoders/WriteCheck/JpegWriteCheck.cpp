// A JPEG's write, segment by segment: every segment but the first EXIF block, the first XMP packet, Photoshop's
// resources and MPF's index stands as it was, in its order, and so does the coded picture; those four are compared
// as readers take them, and every picture that MPF indexes stands where it says.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Codecs/Formats/MultiPictureIndex.h"
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

namespace Vistaloom::WriteCheck {
namespace {

constexpr QByteArrayView xmpPrefix("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr QByteArrayView extendedXmpPrefix("http://ns.adobe.com/xmp/extension/\0", 35);
constexpr QByteArrayView photoshopPrefix("Photoshop 3.0\0", 14);
constexpr QByteArrayView profilePrefix("ICC_PROFILE\0", 12);
constexpr QByteArrayView mpfPrefix("MPF\0", 4);

/// A JPEG's parts as the check sees them.
struct JpegParts {
    std::optional<QByteArray> Exif, Xmp;
    QByteArray Photoshop;
    /// The EXIF blocks after the first, which a turn by the tag turns too.
    std::vector<QByteArray> MoreExif;
    /// MPF's index.
    std::optional<QByteArray> Mpf;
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

/// MPF's index segment with the pictures' offsets cleared, which follow what moves between it and them.
QByteArray IndexWithoutOffsets(const QByteArray& bytes, const MultiPictureIndex& index) {
    const auto at = static_cast<qsizetype>(index.Segment.At);
    QByteArray segment = bytes.sliced(at, static_cast<qsizetype>(index.Segment.End()) - at);
    for (const MultiPictureIndex::Picture& picture : index.Pictures)
        segment.replace(static_cast<qsizetype>(picture.OffsetAt) - at, 4, QByteArray(4, '\0'));
    return segment;
}

/// Where each picture but the file's own stands, and its size.
std::vector<std::pair<std::uint64_t, std::uint64_t>> PlacesOf(const MultiPictureIndex& index) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> places;
    for (const MultiPictureIndex::Picture& picture : index.Pictures)
        if (const std::optional<std::uint64_t> start = index.StartOf(picture))
            places.emplace_back(*start, picture.Size);
    return places;
}

QString MpfLoss(const JpegParts& old, const MediaInput& beforeInput, const QByteArray& before, const JpegParts& now,
                const MediaInput& afterInput, const QByteArray& after) {
    if (!old.Mpf && !now.Mpf)
        return {};
    const QString index = QStringLiteral("its MPF index of the pictures that it holds");
    if (!old.Mpf || !now.Mpf)
        return index;
    const std::optional<MultiPictureIndex> was = ReadMultiPictureIndex(before), is = ReadMultiPictureIndex(after);
    // One that cannot be read is kept as it stands.
    if (!was || !is)
        return was || is || *old.Mpf != *now.Mpf ? index : QString();
    if (IndexWithoutOffsets(before, *was) != IndexWithoutOffsets(after, *is) ||
        was->Pictures.size() != is->Pictures.size())
        return index;
    if (!HoldTheSameBytes(beforeInput, PlacesOf(*was), afterInput, PlacesOf(*is)))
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
    if (const QString loss = MpfLoss(old, beforeInput, before, now, afterInput, after); !loss.isEmpty())
        return Refusal(loss);
    return OldCopiesLoss(beforeInput, afterInput, copies);
}

} // namespace Vistaloom::WriteCheck
