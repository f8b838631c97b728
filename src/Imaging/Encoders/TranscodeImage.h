// Plain PNG and JPEG writing, for copied images. Blocks, and throws as `DecodeImage` does.
#pragma once

#include "Imaging/Codecs/DecodeOptions.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/ImageFrame.h"
#include "Platform/Cancellation.h"

namespace Vistaloom {

enum class TranscodeFormat {
    MatchInput = 0, ///< JPEG for a JPEG, PNG for everything else.
    Jpeg = 1,
    Png = 2,
};

/// Decodes a frame and writes it again, upright and scaled down to `options.WantedSize`. At full size its depth,
/// transparency and colour profile are kept where the output can hold them; otherwise it is rendered to 8-bit sRGB.
QByteArray TranscodeImage(const MediaInput& input, TranscodeFormat format, const DecodeOptions& options = {},
                          const CancellationToken& cancellation = {});

} // namespace Vistaloom
