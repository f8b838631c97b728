// The container and the tracks of a video, as the metadata panel shows them, read in a worker. Blocks; any thread.
#pragma once

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Codecs/VideoMetadataInfo.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Platform/Cancellation.h"

namespace Vistaloom {

/// Also for a file without a picture. Throws `MediaLoadError` for a file that cannot be opened within 15 seconds;
/// cancelling stops the worker.
VideoMetadataInfo ReadVideoMetadata(const MediaInput& input, const CancellationToken& cancellation = {});

} // namespace Vistaloom
