/*
 * Sends a worker one request for a video's metadata and returns the video part of the answer.
 */
#include "Imaging/Metadata/Reader/VideoMetadataReader.h"

#include "Imaging/Codecs/Worker/WorkerPool.h"

namespace Vistaloom {

VideoMetadataInfo ReadVideoMetadata(const MediaInput& input, const CancellationToken& cancellation) {
    return AskWorker(input, {WorkerRequest::Operation::VideoMetadata}, cancellation).Video;
}

} // namespace Vistaloom
