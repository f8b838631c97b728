/*
 * Hands a picture of known format to the opener that reads it in this process; only the GIF and
 * WebP openers are given the cancellation token.
 */
#include "Imaging/Codecs/Formats/Formats.h"

namespace Vistaloom {

std::unique_ptr<Decoder> OpenInProcess(const MediaInput& input, CustomImageContainerFormat format,
                                       const CancellationToken& cancellation) {
    using enum CustomImageContainerFormat;
    switch (format) {
    case Jpeg: return OpenJpeg(input);
    case Png: return OpenPng(input);
    case Gif: return OpenGif(input, cancellation);
    case WebP: return OpenWebP(input, cancellation);
    case Bmp: return OpenBmp(input);
    case Ico: return OpenIco(input);
    case Dds: return OpenDds(input);
    // An empty file has no format to be unsupported.
    case Unknown:
        throw input.Size() == 0 ? MediaLoadError::Damaged("The file is empty.") : MediaLoadError::Unsupported();
    // Null, not an exception: needing a worker process is no failure.
    default: return nullptr;
    }
}

} // namespace Vistaloom
