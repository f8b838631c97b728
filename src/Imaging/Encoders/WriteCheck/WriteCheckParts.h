// What the metadata write check of each format shares: what the asked keys may change, by the places of the key
// table; the comparison of EXIF, XMP and Photoshop's resources; the search for old copies; and the words of a
// refusal. Any thread.
#pragma once

#include "Imaging/Encoders/WriteCheck/MetadataWriteCheck.h"
#include "Imaging/Encoders/WriteCheck/TiffStructureTags.h"

#include <QStringList>

#include <functional>
#include <set>

namespace Vistaloom::WriteCheck {

/// What the asked keys may change.
struct Allowed {
    /// EXIF places by their directory's kind ("IFD0", "Exif", "GPS") and number.
    std::set<std::pair<QString, std::uint16_t>> ExifTags;
    /// The whole GPS directory, for a removal of the location.
    bool IsGpsDirectory = false;
    /// XMP properties, and prefixes of property names such as every GPS property of the EXIF namespace.
    std::set<QString> XmpProperties;
    QStringList XmpPrefixes;
    std::set<std::pair<std::uint8_t, std::uint8_t>> IptcDataSets;
    /// The keywords of PNG text chunks.
    std::set<QString> PngTexts;
    /// A new EXIF block's own tags, which EXIF asks of every block.
    std::set<std::pair<QString, std::uint16_t>> MadeBlockTags;
    std::optional<std::uint32_t> Page = 0;
    bool IsThumbnailNew = false;
    bool IsOrientation = false;
};

Allowed AllowedBy(const MetadataWriteAsked& asked);

/// The old values that must not be left anywhere in the new file, and what the new file holds at the asked places,
/// which may repeat them.
struct OldCopies {
    std::vector<QByteArray> Old;
    std::vector<QByteArray> Now;
};

/// "The change was not saved: it would also have changed <what>. The file is as it was."
QString Refusal(const QString& what);

/// What differs between two lists of a file's parts, each by its bytes: the first that the other lacks, or the place
/// of one that stands elsewhere, by `name`; empty when they are the same.
QString OrderLoss(const std::vector<QByteArray>& before, const std::vector<QByteArray>& after,
                  const std::function<QString(const QByteArray& part)>& name);

/// Where a TIFF structure stands, which decides the words for its directories.
enum class TiffHome { Embedded, File };

/// What the write changes in a TIFF structure beside the asked keys; empty when nothing. `before` may be empty, for
/// a block that the write made. `skipped` tags are compared by the caller. Adds the asked places' old and new values
/// to `copies`.
QString TiffStructureLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed, TiffHome home,
                          OldCopies& copies, const std::set<std::uint16_t>& skipped = {});

/// The same for XMP packets; nothing stands for no packet.
QString XmpLoss(const std::optional<QByteArray>& before, const std::optional<QByteArray>& after,
                const Allowed& allowed);

/// The same for a picture's EXIF block and XMP packet, either of which may be missing.
QString ExifAndXmpLoss(const std::optional<QByteArray>& beforeExif, const std::optional<QByteArray>& afterExif,
                       const std::optional<QByteArray>& beforeXmp, const std::optional<QByteArray>& afterXmp,
                       const Allowed& allowed, OldCopies& copies);

/// The same for Photoshop's resources, the IPTC block among them.
QString PhotoshopLoss(const QByteArray& before, const QByteArray& after, const Allowed& allowed, OldCopies& copies);
/// The same for an IPTC block alone.
QString IptcLoss(const QByteArray& before, const QByteArray& after, const Allowed& allowed, OldCopies& copies);

/// The refusal, whole, when the new file still holds an old value of `copies.Old` beyond what the old one held
/// outside the asked places.
QString OldCopiesLoss(const MediaInput& before, const MediaInput& after, const OldCopies& copies);

/// Per format: the refusal, whole, of what `after` loses of `before`.
QString JpegLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed);
QString PngLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed);
QString GifLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed);
QString TiffLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed);
QString HeifLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed);

} // namespace Vistaloom::WriteCheck
