// What the metadata writers of the worker share: the edit of the EXIF, XMP and IPTC blocks by the key table, which
// every format's own editor then puts back in its place, and the few length-keeping changes.
#pragma once

#include "CodecWorker/Formats.h"

#include <QSet>

#include <exiv2/exiv2.hpp>

namespace Vistaloom {

/// One picture's three kinds of metadata, as Exiv2 holds them.
struct MetadataBlocks {
    Exiv2::ExifData Exif;
    Exiv2::XmpData Xmp;
    Exiv2::IptcData Iptc;
};

/// A write that would cost the file something it holds: nothing is done, and the user is told why.
struct Refused {
    QString Why;
};

/// Before the first use of Exiv2's XMP parser; any thread.
void PrepareExiv2();

/// The distinct keys that the request sets or removes.
QSet<QString> RequestedKeys(const WorkerMetadataWriteRequest& request);

/// Takes the longest text out of the keys to set; false when there is none.
bool LeaveOutLongestText(WorkerMetadataWriteRequest& request);

/// Sets and removes what the request asks in the blocks, but for the keys in `done`, and adds the keys it did there.
void EditMetadataBlocks(const WorkerMetadataWriteRequest& request, MetadataBlocks& blocks, QSet<QString>& done);

/// The orientation of a request that asks for nothing else, which the length-keeping writers can do.
std::optional<std::uint16_t> OrientationOnly(const WorkerMetadataWriteRequest& request);

/// XMP's text of the blocks; empty for no property.
std::string EncodeXmp(const Exiv2::XmpData& xmp);
/// XMP's text of the blocks as it goes in the place of the packet `old`: with its toolkit's name, and padded to its
/// length where the properties fit; empty for no property.
std::string EncodeXmpInPlaceOf(const Exiv2::XmpData& xmp, QByteArrayView old);
/// The packet of an XMP block, or nothing for bytes that do not parse.
std::optional<Exiv2::XmpData> DecodeXmp(QByteArrayView packet);
/// The data sets of an IPTC block, the last one too where it is empty.
Exiv2::IptcData DecodeIptc(QByteArrayView block);

/// What the worker answers: the keys done, and the new file when there are some.
MetadataWriteResult WriteResult(QByteArray bytes, const QSet<QString>& done);

/// Each takes the whole file and throws on one it cannot rewrite whole.
MetadataWriteResult WritePngMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes);
/// The title is the whole file's; the frame only has to exist.
MetadataWriteResult WriteGifMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes,
                                     std::uint32_t frameIndex);
/// The same, in the copy of a file that the program will commit: its own bytes changed where they stand, and what is
/// added written after them. Gives the keys done, or why none, without the bytes.
MetadataWriteResult WriteTiffMetadataInCopy(const WorkerMetadataWriteRequest& request, int copy,
                                            std::uint32_t pageIndex);
/// HEIC and HEIF: the primary image's items and properties.
MetadataWriteResult WriteHeifMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes);
/// TIFF and JPEG XR: the directory of that page.
MetadataWriteResult WriteTiffMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes,
                                      std::uint32_t pageIndex);

/// The TIFF structure of an EXIF block with its first directory's tags, and its EXIF and GPS directories', changed
/// from `before` to `after`: a changed directory or value goes back where it stood when it fits, else it is appended;
/// every other entry stays as it stands, so a maker note, the thumbnail and every other directory keep their places.
/// What it takes out or moves is cleared. Throws Refused for a block whose offsets it cannot all keep true.
QByteArray EditExifStructure(QByteArray tiff, const Exiv2::ExifData& before, const Exiv2::ExifData& after);
/// JPEG: the first EXIF block by the editor above, the XMP packet and the IPTC block by Exiv2's encoders; every other
/// segment is copied as it stands.
MetadataWriteResult WriteJpegMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes);

/// The tags of a TIFF-like file's first directory, with its EXIF and GPS directories and the maker note, as an EXIF
/// block that an export carries; its pictures, its other directories and what describes how its pixels are stored stay
/// behind. Its XMP packet and Photoshop resources come apart, as the blocks of their own that other formats hold. Empty
/// for bytes that are no TIFF structure.
WorkerCarriedMetadata CarriedTiffMetadata(const QByteArray& tiff);
/// The tags as an EXIF block that a JPEG's segment holds: what has no room, the largest first (the maker note counting
/// as one), and a maker note that Exiv2 cannot write again are left out, each named in `leftOut` with why.
QByteArray ExifThatFitsASegment(Exiv2::ExifData tags, Exiv2::ByteOrder order, QStringList& leftOut);

/// A TIFF file whose first page takes the EXIF, GPS and descriptive tags of an EXIF block, for an export that carries
/// them.
QByteArray WithExifInFirstPage(QByteArray tiff, const QByteArray& exif);

} // namespace Vistaloom
