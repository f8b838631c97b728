// The kinds of image file, as told by their content.
#pragma once

#include <string_view>

namespace Vistaloom {

enum class CustomImageContainerFormat {
    Unknown = 0,
    Jpeg = 1,
    Png = 2,
    Gif = 3,
    Tiff = 4,
    Bmp = 5,
    Ico = 6, ///< Cursors too.
    JpegXr = 7,
    Dds = 8,
    Heif = 9, ///< AVIF too.
    WebP = 10,
    Dng = 11,
    Raw = 12,
};

class MediaInput;

/// Looks at the first bytes only. Camera raw formats are too many to tell that way, so for them the name counts too.
CustomImageContainerFormat GetImageContainerFormat(const MediaInput& input);

/// With its dot; empty for `Unknown`.
std::string_view GetDefaultFileExtensionForFormat(CustomImageContainerFormat format);

} // namespace Vistaloom
