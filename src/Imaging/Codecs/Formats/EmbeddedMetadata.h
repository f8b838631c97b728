// The metadata blocks of a picture, and the few facts in them that are needed too often to ask a worker process for.
#pragma once

#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Core/ColorDescription.h"

#include <QStringList>

namespace Vistaloom {

struct EmbeddedMetadata {
    /// A TIFF structure: a block of its own, or the whole of a TIFF-like file.
    std::optional<MediaInput> Exif;
    QByteArray Xmp;
    QByteArray PhotoshopResources; ///< These hold the IPTC records.
    /// A JPEG's EXIF blocks after the first, without their prefix: readers take the first, but a camera may keep its
    /// maker note in another.
    std::vector<QByteArray> MoreExif;
    /// A JPEG's comments, each as it stands.
    std::vector<QByteArray> Comments;
    /// What the format says in fields of its own. The blocks hold over it.
    PropertyMap Properties;
    /// What a block made of a file's tags had no room for, each with why.
    QStringList LeftOutOfExif;

    /// Keeps the first block offered, with or without its "Exif" prefix.
    void OfferExif(QByteArray block);

    /// The EXIF code; 1 when it is missing or invalid.
    int Orientation() const;
    /// EXIF's, else that of Photoshop's resources.
    std::optional<ImageResolution> Resolution() const;
    /// The colour space that the EXIF tags name.
    ColorDescription NamedColorSpace() const;
    std::optional<DateTimeOffset> DateTaken() const;
};

/// From a TIFF resolution and its unit: 2 for inches, 3 for centimetres. Nothing for any other, or for unusable
/// numbers.
std::optional<ImageResolution> ResolutionFromUnit(double x, double y, std::uint32_t unit);
std::optional<ImageResolution> ResolutionFromPixelsPerMetre(double x, double y);

/// Reads EXIF's "2024:05:06 07:08:09" and ISO 8601. Without an offset the time is local.
std::optional<DateTimeOffset> ParseMetadataDate(const QByteArray& text);

} // namespace Vistaloom
