// All that the pool does for an image source, so that making and first painting it cost the interface thread nothing.
#pragma once

#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Render/ImagePyramid.h"
#include "MediaSources/CustomMediaSource.h"
#include "MediaSources/LoadMediaOptions.h"
#include "Platform/Task.h"

namespace Vistaloom {

struct PreparedImage {
    DecodedImage Image;
    ImagePyramidPtr Pyramid;
    /// Set when the frame is reduced. It stays open, so that the rest comes from the same file whatever its name then
    /// is.
    std::optional<MediaInput> DetailInput;
    CustomMediaSourcePreviewType PreviewType = CustomMediaSourcePreviewType::None;
};

/// Decodes a frame and builds its pyramid. Blocks, and throws as `DecodeImage` does.
PreparedImage PrepareImage(const MediaInput& input, DecodeOptions options, const CancellationToken& cancellation);

/// Prepares the file, or the preview or stand-in that the options ask for. Never throws. Interface thread.
Task<CustomMediaSourceWithLoadResult<PreparedImage>> LoadPreparedImage(std::filesystem::path path,
                                                                       LoadMediaOptions options,
                                                                       std::uint32_t frameIndex,
                                                                       CancellationToken cancellation);

/// A picture that is quick to decode, to stand in while the image itself loads: a JPEG at an eighth of its size, in a
/// small part of the time that the whole takes. Nothing for other formats and after any failure. Interface thread.
Task<std::optional<PreparedImage>> LoadQuickPicture(std::filesystem::path path, CancellationToken cancellation);

} // namespace Vistaloom
