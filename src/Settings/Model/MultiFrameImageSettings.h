/*
 * Holds the choices for animated and multi-page images as a plain value, and translates its loop
 * option to and from a play count. The two functions agree on all three options: converting an
 * option to a count and back gives the same option.
 */
#pragma once

#include "Settings/Model/VideoSettings.h"

#include <cstdint>
#include <optional>

namespace Vistaloom {

enum class NextPreviousActionsApplyToFrameOption { Never, DuringSlideshow, Always };
enum class MultiFrameImageLoopOption { UseImageSettings, Forever, None };
enum class MultiFrameImageAutoPlayOption { Always, DuringSlideshow, Never };

/// Animated images and images of several pages.
struct MultiFrameImageSettings {
    bool RememberFrame = false;
    ShowMediaControlsOption ShowControls = ShowMediaControlsOption::OnMouseMoveNearBottomEdge;
    NextPreviousActionsApplyToFrameOption NextPreviousActionsApplyToFrame =
        NextPreviousActionsApplyToFrameOption::Never;
    bool ShowProgressBar = true;
    bool ShowFrameIndexWhenPlaying = true;
    MultiFrameImageLoopOption Loop = MultiFrameImageLoopOption::UseImageSettings;
    MultiFrameImageAutoPlayOption AutoPlay = MultiFrameImageAutoPlayOption::Always;
    bool PauseSlideshowPausesImage = false;
    std::uint32_t SlideshowMinLoopCount = 1;
    // Absent and 0 are different values, and equality tells them apart.
    std::optional<std::uint32_t> SlideshowMaxLoopCount;
    bool WaitForTransitionBeforeAutoPlay = false;
    bool PauseOnTransitionOut = false;
    bool ClickImageToPlay = false;

    bool operator==(const MultiFrameImageSettings&) const = default;
};

/// How often playback runs: 0 is for ever, and -1 leaves it to the image.
constexpr int LoopOptionToLoopCountOverride(MultiFrameImageLoopOption option) {
    if (option == MultiFrameImageLoopOption::Forever)
        return 0;
    // None still plays once, so it gives 1; 0 would mean for ever.
    return option == MultiFrameImageLoopOption::None ? 1 : -1;
}

/// Nothing for a count that no option stands for.
constexpr std::optional<MultiFrameImageLoopOption> LoopCountOverrideToLoopOption(int count) {
    // Takes every negative count, not just -1: -5 gives UseImageSettings, which converts back to
    // -1.
    if (count < 0)
        return MultiFrameImageLoopOption::UseImageSettings;
    // A count such as 3 has no option, so callers must handle an empty result.
    if (count > 1)
        return std::nullopt;
    // Only 0 and 1 get this far.
    return count == 0 ? MultiFrameImageLoopOption::Forever : MultiFrameImageLoopOption::None;
}

} // namespace Vistaloom
