// One frame of a video, decoded in a worker process. Blocks, and throws as `DecodeImage` does.
#pragma once

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/ImageFrame.h"
#include "Platform/Cancellation.h"
#include "Platform/TimeSpan.h"

namespace Vistaloom {

struct VideoStillOptions {
    /// Kept between the first frame and the last. Without one, a key frame a little way in stands for the video.
    std::optional<TimeSpan> Position;
    bool IsPositionFromEnd = false;

    /// As in `DecodeOptions`. The frame is scaled down to it, never up.
    QSize WantedSize{0, 0};
    bool FitWithinWantedSize = false;
};

/// The frame is upright and has square pixels.
ImageFramePtr DecodeVideoStill(const MediaInput& input, const VideoStillOptions& options = {},
                               const CancellationToken& cancellation = {});

} // namespace Vistaloom
