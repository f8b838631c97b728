// What can be learnt about a file without decoding its pixels. Everything here blocks, may run on many threads at once
// and throws `MediaLoadError`, or the token's exception once it is cancelled. All sizes are upright.
#pragma once

#include "Imaging/Codecs/DecodeOptions.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Metadata/PropertyMap.h"
#include "Platform/Cancellation.h"

namespace Vistaloom {

/// The wanted properties of an image or, by its extension, a video; those that the file lacks are left out. Only a
/// file that cannot be opened is an error: one that cannot be parsed has no properties but its size and date.
/// The basic photo properties of JPEG, PNG, GIF, WebP, BMP, ICO and DDS files are read without a worker process.
PropertyMap ReadMediaProperties(const std::filesystem::path& file, const PropertyKeyList& keys,
                                const CancellationToken& cancellation = {});

/// The wanted properties of one frame of an image. Throws for a file that cannot be parsed.
PropertyMap ReadImageProperties(const MediaInput& input, const PropertyKeyList& keys, std::uint32_t frameIndex = 0,
                                const CancellationToken& cancellation = {});

/// The format, size and number of frames.
ImageInfo ReadImageInfo(const MediaInput& input, const CancellationToken& cancellation = {});

struct ImageResolution {
    double X = 0; ///< Dots per inch.
    double Y = 0;

    bool operator==(const ImageResolution&) const = default;
};

struct CommonImageMetadata {
    QSize Size;
    int Orientation = 1; ///< The EXIF code, which `Size` has already been turned by.
    /// Whatever the format records, along the upright axes.
    std::optional<ImageResolution> Dpi;
};

CommonImageMetadata GetCommonImageMetadata(const MediaInput& input, std::uint32_t frameIndex = 0,
                                           bool returnComposedFrameDimensions = true,
                                           const CancellationToken& cancellation = {});

/// The resolution in a frame's JFIF, EXIF or TIFF tags, along the stored axes. Nothing for PNG, GIF, BMP, ICO and DDS,
/// and nothing in place of a `MediaLoadError`.
std::optional<ImageResolution> ReadDpiFromMetadata(const MediaInput& input, std::uint32_t frameIndex = 0,
                                                   const CancellationToken& cancellation = {});

} // namespace Vistaloom
