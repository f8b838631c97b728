// Decoding an image of any supported format, chosen by content. Blocks, needs no dispatcher, and may run on many
// threads at once. Throws `MediaLoadError`, or the token's exception once it is cancelled. A damaged file gives what
// could be decoded of it.
#pragma once

#include "Imaging/Codecs/DecodeOptions.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/ImageFrame.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Platform/Cancellation.h"

namespace Vistaloom {

class Decoder;

struct DecodedImage {
    ImageInfo Info;
    ImageFramePtr Frame; ///< Never null.
    DecodeOptions Options;
    /// Keeps the file open for the other frames; null when there is only one.
    std::shared_ptr<Decoder> FrameSource;
};

DecodedImage DecodeImage(const MediaInput& input, const DecodeOptions& options = {},
                         const CancellationToken& cancellation = {});

} // namespace Vistaloom
