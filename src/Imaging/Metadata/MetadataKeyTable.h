// The one table of the keys that are read back after an edit: per key, the type of its value and, per kind of file,
// every place that can hold a copy, in the order in which the readers prefer them. A writer sets the first copy and
// brings every other copy that the file holds in line; a removal removes them all, or an older copy would return.
#pragma once

#include <span>
#include <string_view>

namespace Vistaloom {

enum class MetadataValueType {
    Text,
    TextList,    ///< Separate items where the place can tell them apart, otherwise joined by semicolons.
    Count,       ///< An unsigned number, such as a rating or a year.
    Coordinate,  ///< Decimal degrees; negative is south or west.
    Altitude,    ///< Metres; negative is below sea level.
    Date,        ///< A wall clock with its offset.
    Orientation, ///< An EXIF orientation, 1 to 8.
};

struct MetadataKeyCopies {
    std::string_view Key;
    MetadataValueType Type;
    /// Exiv2's names of the EXIF, XMP and IPTC places of a photo.
    std::span<const std::string_view> Photo;
    /// The keyword of a PNG text chunk, if the format has one of its own.
    std::string_view PngText;
    /// The names of a video container's tags, as the readers' dictionary names them.
    std::span<const std::string_view> Video;
};

namespace MetadataKeyTable {

std::span<const MetadataKeyCopies> Keys();
/// Null for a key that no reader reads back. Keys are compared exactly.
const MetadataKeyCopies* Find(std::string_view key);
/// The photo places of a key; empty for an unknown one.
std::span<const std::string_view> PhotoCopies(std::string_view key);
/// The key that a PNG text chunk of this keyword holds, or null.
const MetadataKeyCopies* FindPngText(std::string_view keyword);
std::span<const std::string_view> VideoCopies(std::string_view key);

} // namespace MetadataKeyTable
} // namespace Vistaloom
