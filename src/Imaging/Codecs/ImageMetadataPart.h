// What a worker reads of an image's metadata in one request: the container's part, or one frame's. A 1,000-page TIFF
// thus costs one page per request.
#pragma once

#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Core/ColorDescription.h"
#include "Imaging/Core/CustomPixelFormatInfo.h"
#include "Imaging/Metadata/ImageMetadataTree.h"

namespace Vistaloom {

struct MetadataColorProfile {
    CustomColorProfileInfo Info;
    QByteArray Bytes; ///< Empty for a profile that the file names by a tag.
};

/// The pictures that a file may hold beside its own.
enum class EmbeddedImageKind : std::uint8_t { Preview, ContainerThumbnail, FrameThumbnail };

struct ImageMetadataPart {
    CustomImageContainerFormat ContainerFormat = CustomImageContainerFormat::Unknown;
    std::uint32_t FrameCount = 1;
    /// In the order in which the file holds them.
    std::vector<MetadataColorProfile> ColorProfiles;
    std::optional<std::vector<MetadataColor>> Palette;
    /// 0 x 0 for none. The container's part has the preview and its thumbnail; a frame's part its thumbnail.
    QSize PreviewSize{0, 0};
    QSize ThumbnailSize{0, 0};

    // A frame's part only.
    QSize Dimensions{0, 0}; ///< As stored.
    ImageResolution Dpi{96, 96};
    std::optional<CustomPixelFormatInfo> PixelFormat;

    std::vector<MetadataBlock> Blocks;
};

} // namespace Vistaloom
