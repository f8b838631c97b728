/*
 * Opens a decoder for the input, decodes the wanted frame and hands the decoder on only if there
 * are more frames to fetch. The result carries the caller's options unchanged, even when the first
 * frame stood in for the wanted one.
 */
#include "Imaging/Codecs/DecodeImage.h"

#include "Imaging/Codecs/Worker/WorkerPool.h"

namespace Vistaloom {
namespace {

ImageFrame DecodeWantedFrame(Decoder& decoder, DecodeOptions options, const CancellationToken& cancellation) {
    if (options.FallBackToFirstFrame && options.FrameIndex != 0) {
        try {
            return decoder.Decode(options, cancellation);
        } catch (const MediaLoadError&) {
            // Changes only this function's copy of the options. An error from the second attempt
            // reaches the caller.
            options.FrameIndex = 0;
        }
    }
    return decoder.Decode(options, cancellation);
}

} // namespace

DecodedImage DecodeImage(const MediaInput& input, const DecodeOptions& options, const CancellationToken& cancellation) {
    using enum CustomImageContainerFormat;
    std::shared_ptr<Decoder> decoder = OpenDecoder(input, cancellation);
    if (options.Preview == LoadPreviewOption::Only && decoder->Format() != Raw && decoder->Format() != Dng)
        throw MediaLoadError::PreviewNotSupported();
    auto frame = std::make_shared<const ImageFrame>(DecodeWantedFrame(*decoder, options, cancellation));
    const ImageInfo info = decoder->Info(cancellation);
    return {info, std::move(frame), options, info.FrameCount > 1 ? std::move(decoder) : nullptr};
}

} // namespace Vistaloom
