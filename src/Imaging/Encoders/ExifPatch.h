// Edits of an EXIF block that keep what they do not change where it stands: values changed in place, entries taken out
// of their directory, the first directory rebuilt at the end when it gains a tag, the thumbnail's directory unlinked or
// a new one appended. Pure functions.
#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace Vistaloom {

struct ExifEdits {
    /// The EXIF code to write where the block has an orientation.
    std::optional<int> Orientation;
    /// Takes the orientation out, for pixels that are upright without one.
    bool RemoveOrientation = false;
    /// Takes the maker note out, its bytes cleared, for an output that keeps only the common metadata.
    bool RemoveMakerNote = false;
    /// Dots per inch, written into the first directory, which gains the tags where it lacks them.
    std::optional<std::pair<double, double>> Resolution;
    /// Written where the block has PixelXDimension and PixelYDimension that can hold them.
    std::optional<QSize> Dimensions;
    /// 1 for sRGB, 0xFFFF for uncalibrated, where the block has the tag.
    std::optional<int> ColorSpace;
    /// The old thumbnail is dropped, unless it is to stay, for an edit that changes nothing it shows; this JPEG takes
    /// its place.
    bool KeepsThumbnail = false;
    QByteArray Thumbnail;
};

/// Empty when the block is no TIFF structure.
QByteArray PatchExif(QByteArray tiff, const ExifEdits& edits);

/// The EXIF code that the block's first directory holds, if it holds one.
std::optional<int> ReadExifOrientation(const QByteArray& tiff);

/// The value of EXIF's ColorSpace tag, if the block holds one.
std::optional<int> ReadExifColorSpace(const QByteArray& tiff);

/// The orientation of a JPEG's EXIF block; nothing without one.
std::optional<int> ReadJpegOrientation(const QByteArray& jpeg);
/// A JPEG's EXIF block, without the segment's prefix; empty where it has none.
QByteArray ReadJpegExif(const QByteArray& jpeg);
/// A JPEG whose EXIF block is `tiff`: in place of the one it has, or else after its JFIF segment, leaving every other
/// byte as it was. False where the block is too large for a segment.
bool SetJpegExif(QByteArray& jpeg, const QByteArray& tiff);

/// The least block that EXIF allows a JPEG: a first directory with the resolution (the picture's own, else 72 dots per
/// inch) and the chroma's positioning, and an EXIF directory with the versions, the components' order, the colour space
/// (sRGB, or uncalibrated where the picture has a profile of its own) and, given one, the picture's size.
QByteArray MinimalExif(QSize size = {}, bool isSrgb = true, std::optional<std::pair<double, double>> dpi = {});

/// The pixel size in XMP, EXIF's and TIFF's, set where the packet has it.
QByteArray PatchXmpDimensions(QByteArray xmp, QSize size);

/// The packet without its thumbnails (`xmp:Thumbnails`, under whatever prefix the packet gives that namespace), which
/// show the pixels that it came with.
QByteArray WithoutXmpThumbnails(QByteArray xmp);

} // namespace Vistaloom
