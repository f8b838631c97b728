// Whether a running slideshow waits for the video or the animation that it shows.
#pragma once

#include "Settings/Model/MultiFrameImageSettings.h"

namespace Vistaloom {

enum class SlideshowAction {
    /// What was decided before goes on.
    None,
    Hold,
    /// The slideshow's own interval decides.
    Release,
    Advance,
    /// Play the video again from its start.
    Repeat,
};

struct VideoProgress {
    bool IsOpening = false;
    bool HasBeenStarted = false;
    /// Or paused by the program, which will play on.
    bool IsPlaying = false;
    bool HasEnded = false;
    bool HasFailed = false;
    /// The slideshow's interval has passed.
    bool HasElapsed = false;
};

struct AnimationProgress {
    bool HasBeenStarted = false;
    std::uint32_t LoopsPlayed = 0;
    /// 0 is for ever.
    std::uint32_t LoopsInAll = 0;
};

SlideshowAction DecideSlideshow(const VideoSettings& settings, VideoProgress video);
SlideshowAction DecideSlideshow(const MultiFrameImageSettings& settings, AnimationProgress animation);

} // namespace Vistaloom
