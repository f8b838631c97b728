/*
 * Wraps the video frame from AskWorker, which throws when a worker fails or sends no pixels, in a
 * shared, immutable ImageFrame.
 */
#include "Imaging/Codecs/VideoStill.h"

#include "Imaging/Codecs/Worker/WorkerPool.h"

namespace Vistaloom {

ImageFramePtr DecodeVideoStill(const MediaInput& input, const VideoStillOptions& options,
                               const CancellationToken& cancellation) {
    return std::make_shared<const ImageFrame>(
        AskWorker(input, {.Wanted = WorkerRequest::Operation::VideoStill, .Still = options}, cancellation).Frame);
}

} // namespace Vistaloom
