// Edits of an EXIF block that keep its layout: values changed where they stand, the thumbnail's directory unlinked or
// a new one appended. Adding or removing other tags is the metadata writer's work. Pure functions.
#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace Vistaloom {

struct ExifEdits {
    /// The EXIF code to write where the block has an orientation.
    std::optional<int> Orientation;
    /// Written where the block has PixelXDimension and PixelYDimension that can hold them.
    std::optional<QSize> Dimensions;
    /// 1 for sRGB, 0xFFFF for uncalibrated, where the block has the tag.
    std::optional<int> ColorSpace;
    /// The old thumbnail is always dropped; this JPEG takes its place.
    QByteArray Thumbnail;
};

/// Empty when the block is no TIFF structure.
QByteArray PatchExif(QByteArray tiff, const ExifEdits& edits);

/// The EXIF code that the block's first directory holds, if it holds one.
std::optional<int> ReadExifOrientation(const QByteArray& tiff);

/// The value of EXIF's ColorSpace tag, if the block holds one.
std::optional<int> ReadExifColorSpace(const QByteArray& tiff);

/// A JPEG's orientation set in its EXIF block where it stands, leaving every other byte as it was. False when the file
/// has no orientation tag to set, which only the metadata writer can add.
bool SetJpegOrientation(QByteArray& jpeg, int orientation);
/// The orientation of a JPEG's EXIF block; nothing without one.
std::optional<int> ReadJpegOrientation(const QByteArray& jpeg);

/// The least block that holds a thumbnail: a header and an empty first directory.
QByteArray MinimalExif();

/// The orientation in XMP, set to `orientation` where it is; 0 removes nothing and changes nothing.
QByteArray PatchXmpOrientation(QByteArray xmp, int orientation);

} // namespace Vistaloom
