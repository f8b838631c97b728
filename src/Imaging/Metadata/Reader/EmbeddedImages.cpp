/*
 * Fetches a picture stored inside an image file from a worker and wraps its bytes as an input of
 * their own. From there it is either decoded to a frame or handed out as JPEG, going through the
 * encoder only when it is in another format.
 */
#include "Imaging/Metadata/Reader/EmbeddedImages.h"

#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Encoders/TranscodeImage.h"

namespace Vistaloom {
namespace {

MediaInput Read(const MediaInput& input, EmbeddedImageKind kind, std::uint32_t frameIndex,
                const CancellationToken& cancellation) {
    WorkerRequest request{
        WorkerRequest::Operation::EmbeddedImage, GetImageContainerFormat(input), {.FrameIndex = frameIndex}};
    request.Embedded = kind;
    QByteArray bytes = AskWorker(input, request, cancellation).EmbeddedImage;
    // An empty answer becomes an error here, before the callers try to decode it.
    if (bytes.isEmpty())
        throw MediaLoadError(CustomMediaIOError::Other, "The file holds no such picture.");
    return MediaInput::FromBytes(std::move(bytes));
}

} // namespace

ImageFramePtr DecodeEmbeddedImage(const MediaInput& input, EmbeddedImageKind kind, std::uint32_t frameIndex,
                                  const DecodeOptions& options, const CancellationToken& cancellation) {
    DecodeOptions wanted = options;
    // `frameIndex` has already chosen the frame of the outer file. The picture is an input of its
    // own, so the caller's index must not carry over to it.
    wanted.FrameIndex = 0;
    wanted.FitWithinWantedSize = true;
    return DecodeImage(Read(input, kind, frameIndex, cancellation), wanted, cancellation).Frame;
}

QByteArray EmbeddedImageAsJpeg(const MediaInput& input, EmbeddedImageKind kind, std::uint32_t frameIndex,
                               const CancellationToken& cancellation) {
    const MediaInput picture = Read(input, kind, frameIndex, cancellation);
    if (GetImageContainerFormat(picture) == CustomImageContainerFormat::Jpeg)
        return picture.ReadAll();
    return TranscodeImage(picture, TranscodeFormat::Jpeg, {}, cancellation);
}

} // namespace Vistaloom
