// JPEG's metadata editor. The first EXIF block is edited by our own TIFF editor, which moves nothing it does not
// change, so a maker note, the thumbnail and every directory that Exiv2 does not know keep their bytes and places; the
// XMP packet and the IPTC block are encoded by Exiv2. Every other segment, comments and profiles among them, is copied
// as it stands: Exiv2 never sees the file whole.
#include "CodecWorker/MetadataWrite.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Codecs/Formats/MultiPictureIndex.h"
#include "Imaging/Codecs/Formats/OrientationPatch.h"
#include "Imaging/Codecs/Formats/PhotoshopResources.h"
#include "Imaging/Codecs/Formats/TiffDirectory.h"
#include "Imaging/Encoders/ExifPatch.h"

#include <QCryptographicHash>

namespace Vistaloom {
namespace {

constexpr std::string_view orientationKey = "System.Photo.Orientation";
constexpr QByteArrayView xmpPrefix("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr QByteArrayView photoshopPrefix("Photoshop 3.0\0", 14);
constexpr QByteArrayView profilePrefix("ICC_PROFILE\0", 12);
/// What a segment's two-byte length leaves for its data.
constexpr qsizetype largestSegmentData = 65533;

/// A text too long for the segment of its place.
struct SegmentTooLarge {};

/// The segments before the first scan, and the few that hold the blocks that an edit changes.
struct JpegHeader {
    std::vector<JpegSegment> Segments;
    std::optional<JpegSegment> Exif, Xmp;
    std::vector<JpegSegment> Photoshop;
    QSize PictureSize;
    bool HasProfile = false;

    explicit JpegHeader(const QByteArray& bytes) {
        JpegSegments walk(bytes);
        bool isScanFound = false;
        while (const std::optional<JpegSegment> segment = walk.Next()) {
            if ((isScanFound = segment->Code == JpegSegment::StartOfScan))
                break;
            Segments.push_back(*segment);
            const QByteArrayView data = DataOf(bytes, *segment);
            if (segment->Code == JpegSegment::App1 && !Exif && HasExifPrefix(data))
                Exif = segment;
            else if (segment->Code == JpegSegment::App1 && !Xmp && data.startsWith(xmpPrefix))
                Xmp = segment;
            else if (segment->Code == JpegSegment::App13 && data.startsWith(photoshopPrefix))
                Photoshop.push_back(*segment);
            else if (segment->Code == JpegSegment::App2 && data.startsWith(profilePrefix))
                HasProfile = true;
            else if (segment->IsFrame() && !PictureSize.isValid())
                PictureSize = FrameSizeOf(data).value_or(QSize());
        }
        // What an edit puts back has to be the whole of what stood there.
        if (!isScanFound)
            throw MediaLoadError::Damaged("JPEG header past the end");
    }

    static QByteArrayView DataOf(const QByteArray& bytes, const JpegSegment& segment) {
        return QByteArrayView(bytes).sliced(static_cast<qsizetype>(segment.DataAt),
                                            static_cast<qsizetype>(segment.DataSize));
    }

    /// Where a block that the file lacks goes: after the first EXIF block, else after JFIF's segments, else after SOI.
    qsizetype NewBlocksAt() const {
        if (Exif)
            return static_cast<qsizetype>(Exif->End());
        qsizetype at = 2;
        for (const JpegSegment& segment : Segments) {
            if (segment.Code == JpegSegment::StartOfImage)
                continue;
            if (segment.Code != JpegSegment::App0)
                break;
            at = static_cast<qsizetype>(segment.End());
        }
        return at;
    }
};

QByteArray Segment(std::uint8_t code, QByteArrayView prefix, QByteArrayView data) {
    const qsizetype size = prefix.size() + data.size();
    if (size > largestSegmentData)
        throw SegmentTooLarge();
    QByteArray segment;
    segment.reserve(4 + size);
    segment.append('\xFF').append(static_cast<char>(code));
    segment.append(static_cast<char>((size + 2) >> 8)).append(static_cast<char>((size + 2) & 0xFF));
    return segment.append(prefix).append(data);
}

QByteArray Encoded(const Exiv2::IptcData& iptc) {
    const Exiv2::DataBuf encoded = Exiv2::IptcParser::encode(iptc);
    return QByteArray(reinterpret_cast<const char*>(encoded.pData_), encoded.size_);
}

/// Photoshop keeps the MD5 of the IPTC block beside it, and tells an edit by another program from it. A digest that
/// matched the old block is brought to the new one; one that did not already tells of an edit, and is left.
void UpdateIptcDigest(QByteArray& block, const QByteArray& oldIptc, const QByteArray& newIptc) {
    for (const PhotoshopResource& resource : PhotoshopResourcesOf(block)) {
        if (resource.Id != PhotoshopResourceId::IptcDigest || resource.DataSize != 16)
            continue;
        if (block.sliced(resource.DataAt, 16) == QCryptographicHash::hash(oldIptc, QCryptographicHash::Md5))
            block.replace(resource.DataAt, 16, QCryptographicHash::hash(newIptc, QCryptographicHash::Md5));
    }
}

/// A segment's span in the file, and what takes its place.
struct Replacement {
    qsizetype At = 0;
    qsizetype Size = 0;
    QByteArray Bytes;
};

/// The pictures that follow the first, as a multi-picture file's index gives them, keep their places when what lies
/// between the index and them grows or shrinks: the index counts their offsets from its own header.
void KeepPicturesWhereTheIndexSays(const QByteArray& bytes, std::vector<Replacement>& replacements) {
    const std::optional<MultiPictureIndex> index = ReadMultiPictureIndex(bytes);
    if (!index)
        return;
    qint64 growth = 0;
    for (const Replacement& replacement : replacements) {
        if (replacement.At >= static_cast<qsizetype>(index->Segment.End()))
            growth += replacement.Bytes.size() - replacement.Size;
    }
    if (growth == 0)
        return;
    const auto dataAt = static_cast<qsizetype>(index->Segment.DataAt);
    QByteArray data = bytes.sliced(dataAt, static_cast<qsizetype>(index->Segment.DataSize));
    for (const MultiPictureIndex::Picture& picture : index->Pictures) {
        // The first picture's offset is 0, the file's own start.
        if (picture.Offset == 0)
            continue;
        const qint64 moved = qint64{picture.Offset} + growth;
        if (moved <= 0 || moved > std::numeric_limits<std::uint32_t>::max())
            throw Refused{"The file's other pictures would move past where its index of pictures can say: the file "
                          "is left as it was."};
        char* field = data.data() + (static_cast<qsizetype>(picture.OffsetAt) - dataAt);
        index->IsBigEndian ? qToBigEndian(static_cast<std::uint32_t>(moved), field)
                           : qToLittleEndian(static_cast<std::uint32_t>(moved), field);
    }
    replacements.push_back({dataAt, data.size(), data});
}

QByteArray Applied(QByteArray bytes, std::vector<Replacement> replacements) {
    // From the back, so that each span still stands where it was found; a segment is replaced before a new one goes in
    // where it starts.
    std::ranges::stable_sort(replacements, std::ranges::greater{}, [](const Replacement& replacement) {
        return std::pair(replacement.At, replacement.Size);
    });
    for (const Replacement& replacement : replacements)
        bytes.replace(replacement.At, replacement.Size, replacement.Bytes);
    return bytes;
}

Replacement InPlaceOf(const JpegSegment& segment, QByteArray bytes = {}) {
    return {static_cast<qsizetype>(segment.At), static_cast<qsizetype>(segment.End() - segment.At), std::move(bytes)};
}

/// The picture's resolution as its decoder reads it: JFIF's, or where that gives none, Photoshop's.
std::optional<std::pair<double, double>> ResolutionOf(const QByteArray& bytes) {
    try {
        if (const std::optional<ImageResolution> dpi = OpenJpeg(MediaInput::FromBytes(bytes))->Header(0, true, {}).Dpi)
            return std::pair(dpi->X, dpi->Y);
    } catch (const MediaLoadError&) {
    }
    return {};
}

/// The file with the request's blocks edited; throws Refused and SegmentTooLarge.
QByteArray RewriteJpegBlocks(const WorkerMetadataWriteRequest& request, const QByteArray& bytes, QSet<QString>& done) {
    const JpegHeader header(bytes);
    MetadataBlocks before;
    // A file without EXIF is given the least block that EXIF allows, should the edit put anything in it; it stays
    // out where nothing is.
    QByteArray tiff = header.Exif ? JpegHeader::DataOf(bytes, *header.Exif).sliced(ExifPrefixSize).toByteArray()
                                  : MinimalExif(header.PictureSize, !header.HasProfile, ResolutionOf(bytes));
    Exiv2::ExifParser::decode(before.Exif, UnsignedData(tiff), static_cast<std::uint32_t>(tiff.size()));
    const QByteArray unedited = header.Exif ? tiff : QByteArray();
    // A block whose first directory no reader can read whole is one where nothing could be removed for sure.
    if (header.Exif && !TiffDirectory(MediaInput::FromBytes(tiff)).IsWhole())
        throw Refused{"The file's EXIF block is damaged: its first directory runs past the block's end, so that no "
                      "reader can read it and nothing in it could be changed or removed for sure. The file is left as "
                      "it was."};
    bool isXmpUnreadable = false;
    if (header.Xmp) {
        const std::optional<Exiv2::XmpData> xmp =
            DecodeXmp(JpegHeader::DataOf(bytes, *header.Xmp).sliced(xmpPrefix.size()));
        isXmpUnreadable = !xmp;
        before.Xmp = xmp.value_or(Exiv2::XmpData());
    }
    QByteArray photoshop;
    for (const JpegSegment& segment : header.Photoshop)
        photoshop += JpegHeader::DataOf(bytes, segment).sliced(photoshopPrefix.size());
    QByteArray oldIptc;
    {
        const Exiv2::byte* record = nullptr;
        std::uint32_t headerSize = 0, iptcSize = 0;
        if (!photoshop.isEmpty() &&
            Exiv2::Photoshop::locateIptcIrb(UnsignedData(photoshop), static_cast<long>(photoshop.size()), &record,
                                            &headerSize, &iptcSize) == 0) {
            oldIptc = QByteArray(reinterpret_cast<const char*>(record + headerSize), iptcSize);
            before.Iptc = DecodeIptc(oldIptc);
        }
    }

    MetadataBlocks blocks = before;
    EditMetadataBlocks(request, blocks, done);

    std::vector<Replacement> replacements;
    const qsizetype newAt = header.NewBlocksAt();
    const QByteArray edited = EditExifStructure(tiff, before.Exif, blocks.Exif);
    const QByteArray exif = header.Exif || edited != tiff ? edited : QByteArray();
    if (exif != unedited) {
        if (ExifPrefixSize + exif.size() > largestSegmentData)
            throw Refused{
                "The change does not fit: a JPEG holds its EXIF block in 64 KB, and this one has no room left "
                "for it."};
        const QByteArray segment = Segment(JpegSegment::App1, QByteArrayView(ExifPrefix, ExifPrefixSize), exif);
        replacements.push_back(header.Exif ? InPlaceOf(*header.Exif, segment) : Replacement{newAt, 0, segment});
    }

    if (EncodeXmp(blocks.Xmp) != EncodeXmp(before.Xmp)) {
        if (isXmpUnreadable)
            throw Refused{"The file's XMP cannot be read, and writing it again would lose what it holds."};
        const std::string xmp =
            EncodeXmpInPlaceOf(blocks.Xmp, header.Xmp ? JpegHeader::DataOf(bytes, *header.Xmp).sliced(xmpPrefix.size())
                                                      : QByteArrayView());
        const QByteArray segment =
            xmp.empty() ? QByteArray() : Segment(JpegSegment::App1, xmpPrefix, QByteArrayView(xmp));
        replacements.push_back(header.Xmp ? InPlaceOf(*header.Xmp, segment) : Replacement{newAt, 0, segment});
    }

    // Exiv2 writes some blocks otherwise than it read them: one that the edit leaves as it was stays as it stood.
    if (const QByteArray iptc = Encoded(blocks.Iptc); iptc != Encoded(before.Iptc)) {
        const Exiv2::DataBuf irb =
            Exiv2::Photoshop::setIptcIrb(UnsignedData(photoshop), static_cast<long>(photoshop.size()), blocks.Iptc);
        QByteArray block(reinterpret_cast<const char*>(irb.pData_), irb.size_);
        UpdateIptcDigest(block, oldIptc, iptc);
        const QByteArray segment = block.isEmpty() ? QByteArray() : Segment(JpegSegment::App13, photoshopPrefix, block);
        // The resources that stood in several segments go back as one.
        if (header.Photoshop.empty()) {
            replacements.push_back({newAt, 0, segment});
        } else {
            replacements.push_back(InPlaceOf(header.Photoshop.front(), segment));
            for (std::size_t index = 1; index < header.Photoshop.size(); ++index)
                replacements.push_back(InPlaceOf(header.Photoshop[index]));
        }
    }
    KeepPicturesWhereTheIndexSays(bytes, replacements);
    return Applied(bytes, std::move(replacements));
}

} // namespace

MetadataWriteResult WriteJpegMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes) {
    QSet<QString> done;
    // In place first, on the copy that the rewrite then starts from, so that their keys add up.
    if (const auto orientation = OrientationOnly(request); orientation && SetJpegOrientation(bytes, *orientation))
        done.insert(QString::fromUtf8(orientationKey));
    if (done.size() < RequestedKeys(request).size() && !request.InPlaceOnly) {
        // A text too long for its segment is left out, and the rest are written without it.
        WorkerMetadataWriteRequest fitting = request;
        while (true) {
            try {
                QSet<QString> rewritten = done;
                bytes = RewriteJpegBlocks(fitting, bytes, rewritten);
                done = std::move(rewritten);
                break;
            } catch (const Refused& refused) {
                return {.Refusal = refused.Why};
            } catch (const SegmentTooLarge&) {
                if (!LeaveOutLongestText(fitting) || RequestedKeys(fitting).isEmpty())
                    return {.Refusal = "The change does not fit: a JPEG holds its XMP and IPTC blocks in 64 KB each."};
            }
        }
    }
    return WriteResult(std::move(bytes), done);
}

} // namespace Vistaloom
