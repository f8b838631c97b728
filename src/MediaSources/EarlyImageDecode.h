// Decoding the image that the program was started with while its window is still being made. The first image load
// takes the decode over if it is for the same file, and cancels it otherwise. The main thread only.
#pragma once

#include "MediaSources/PreparedImage.h"

namespace Vistaloom::EarlyImageDecode {

/// May be called before the application object exists. `viewSize` is a guess at the physical pixels that the image
/// will be fitted into. Does nothing for a video, a camera raw file or a file of an unknown type.
void Begin(const std::filesystem::path& absolutePath, QSize viewSize);

struct Decode {
    /// Empty after a failure.
    Task<std::optional<PreparedImage>> Result;
    BasicCancellationObject Cancellation;
};

/// The decode that was begun, if it serves this load. There is none afterwards either way.
std::optional<Decode> Adopt(const std::filesystem::path& path, const DecodeOptions& options);

} // namespace Vistaloom::EarlyImageDecode
