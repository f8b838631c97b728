// The formats that are read in the program's own process. Each opener reads the file's header and throws
// `MediaLoadError` if it is unusable. The other formats are in CodecWorker.
//
// libjpeg, libpng and giflib report failures through callbacks, from which we throw. They are built with unwind
// tables, and are made to be left in this way by longjmp.
#pragma once

#include "Imaging/Codecs/Decoder.h"

namespace Vistaloom {

/// `orientation` replaces the file's own: a raw file's preview is turned as the raw file says.
std::unique_ptr<Decoder> OpenJpeg(const MediaInput& input, std::optional<int> orientation = {});
/// How many pictures this process has decoded in strips of restart intervals, on several cores; the others were read
/// in one pass.
std::uint64_t JpegDecodesInStrips();
std::unique_ptr<Decoder> OpenPng(const MediaInput& input);
std::unique_ptr<Decoder> OpenGif(const MediaInput& input, const CancellationToken& cancellation);
std::unique_ptr<Decoder> OpenWebP(const MediaInput& input, const CancellationToken& cancellation);
std::unique_ptr<Decoder> OpenBmp(const MediaInput& input);
/// The bitmap of an icon: it has no file header, and a mask follows its pixels.
std::unique_ptr<Decoder> OpenIconBitmap(const MediaInput& input);
std::unique_ptr<Decoder> OpenIco(const MediaInput& input);
std::unique_ptr<Decoder> OpenDds(const MediaInput& input);

/// Null for a format that needs a worker process. Throws for `Unknown`.
std::unique_ptr<Decoder> OpenInProcess(const MediaInput& input, CustomImageContainerFormat format,
                                       const CancellationToken& cancellation);

} // namespace Vistaloom
