// Which metadata keys the program writes, into which kinds of file, and where in the file they go. One table, built
// once and only read afterwards, so it may be asked from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vistaloom {

enum class CanWriteMetadataFrameOrContainerType : std::int32_t {
    Frame = 0,     ///< Into the metadata of one image frame: the first, or the one chosen.
    Container = 1, ///< Into the file as a whole: a GIF's title and every key of a video.
    FrameOrContainer = 2,
};

namespace ModifyMediaMetadataCommonHelper {

using KeyPlaces = std::map<std::string, CanWriteMetadataFrameOrContainerType, std::less<>>;

/// By canonical extension, lower case with its dot.
const std::map<std::string, KeyPlaces, std::less<>>& SupportedExportMetadataKeys();
/// Every GPS property that a removal of the location must clear.
std::span<const std::string_view> GpsMetadataKeys();
/// The GPS directory of a JPEG's EXIF segment, and that of a TIFF-structured file.
std::span<const std::string_view> GpsMetadataBlockKeys();

/// `ext` in any letter case and any of its type's spellings; keys compare exactly.
std::optional<CanWriteMetadataFrameOrContainerType> CanWriteMetadataKey(std::string_view ext, std::string_view key);
bool CanWriteAnyMetadata(std::string_view ext);

} // namespace ModifyMediaMetadataCommonHelper
} // namespace Vistaloom
