// Files whose metadata has a block of each kind that their format can hold, for the tests of the metadata panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vistaloom::Testing {

std::string JpegSegment(char marker, const std::string& payload);

/// A JPEG in pieces: its segments after SOI up to the scan, the scan's header, and the scan's data with EOI.
struct JpegParts {
    std::vector<std::string> Segments;
    std::string Scan;
    std::string Data;

    /// The file again, with `between` before each marker of its header.
    std::string Joined(const std::string& between = {}) const;
    /// With `segment` before the segment at `index`, or before the scan.
    std::string With(std::size_t index, const std::string& segment) const;
    /// The first segment with that marker.
    const std::string& Find(char marker) const;
};
/// A file as a JPEG library writes it, walked by its lengths.
JpegParts PartsOf(const std::string& jpeg);

/// One IPTC data set: its record, its tag and its bytes.
std::string IptcRecord(std::uint8_t record, std::uint8_t tag, const std::string& data);
/// A plain JPEG whose Photoshop segment holds these IPTC data sets and nothing else.
std::string JpegWithIptc(const std::string& records);
/// JFIF, EXIF with its EXIF, interoperability and GPS directories and a thumbnail, XMP, Photoshop resources with
/// IPTC, resolution and digest records, a comment and the quantisation tables.
std::string CameraJpeg();
/// A plain JPEG whose EXIF fills its segment to the last byte, most of it the camera maker's name.
std::string JpegWithFullExif();
/// The EXIF, Photoshop and comment segments of that file, to go after the start of another JPEG.
std::string CameraMetadataSegments();
/// An EXIF segment within bytes of 64 KB: IFD0 with an unknown tag of 4,500 bytes and a sub-directory, a maker note of
/// 22,000 bytes and a thumbnail of 34,744.
std::string NearlyFullCameraExif();
/// gAMA, sRGB, cHRM, tEXt, iTXt (one of them XMP), tIME, iCCP and eXIf.
std::string TaggedPng();
/// Two pages; the second holds XMP, IPTC and Photoshop resources.
std::string PagedTiff();

/// An animation of three frames with a loop extension and a comment.
std::string CommentedGif();
/// A still WebP with EXIF and XMP chunks.
std::string WebPWithMetadata(bool withThumbnail = false);

} // namespace Vistaloom::Testing
