#pragma once

#include "Settings/Model/SessionSettings.h"

namespace Vistaloom {

/// Whether the first file follows the last one.
inline bool IsLoopingAllowed(const SessionSettings& settings, bool isPlayingSlideshow) {
    return isPlayingSlideshow ? settings.SlideshowEndOption == SlideshowEndOption::Loop || settings.PerpetualSlideshow
                              : settings.LoopNextPrevious;
}

} // namespace Vistaloom
