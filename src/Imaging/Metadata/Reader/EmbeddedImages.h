// The pictures that a file holds beside its own: a preview, a thumbnail of the container, a thumbnail of a frame.
// They are read in a worker and decoded here. Blocks; any thread; throws `MediaLoadError`, also for one that is
// missing.
#pragma once

#include "Imaging/Codecs/DecodeOptions.h"
#include "Imaging/Codecs/ImageMetadataPart.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/ImageFrame.h"
#include "Platform/Cancellation.h"

namespace Vistaloom {

/// Fitted within `options.WantedSize` when that is set, with the colour handling that `options` asks for.
ImageFramePtr DecodeEmbeddedImage(const MediaInput& input, EmbeddedImageKind kind, std::uint32_t frameIndex,
                                  const DecodeOptions& options, const CancellationToken& cancellation = {});

/// The picture as a JPEG file: its stored bytes unchanged when it is stored as one, else encoded.
QByteArray EmbeddedImageAsJpeg(const MediaInput& input, EmbeddedImageKind kind, std::uint32_t frameIndex,
                               const CancellationToken& cancellation = {});

} // namespace Vistaloom
