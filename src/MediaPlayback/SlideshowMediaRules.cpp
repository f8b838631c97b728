/*
 * Decides from a snapshot of playback whether the slideshow holds, moves on, repeats or leaves the
 * matter to its interval. Both functions are free of state, so the caller has to ask again
 * whenever the progress changes. The order of the checks sets which rule wins.
 */
#include "MediaPlayback/SlideshowMediaRules.h"

namespace Vistaloom {

using enum SlideshowAction;

SlideshowAction DecideSlideshow(const VideoSettings& settings, VideoProgress video) {
    using enum VideoSlideshowMoveNextOption;
    const auto option = settings.SlideshowMoveNextOption;
    const bool waitsForEnd = option == IfEnded || option == IfEndedAndElapsed || option == IfEndedOrElapsed;
    // Options that do not wait for the end take a pause as done too.
    const bool isDone = waitsForEnd ? video.HasEnded : !video.IsPlaying;

    // At the end and past the interval it moves on at once: a repeat or a loop would take the hold again before the
    // slideshow's timer saw it released.
    const SlideshowAction waitForInterval = !video.HasEnded               ? Release
                                            : video.HasElapsed            ? Advance
                                            : settings.RepeatUntilElapsed ? Repeat
                                                                          : Release;
    if (option == IfElapsed)
        return waitForInterval;
    // Comes before Hold, so that a failed video cannot keep the slideshow waiting.
    if (video.HasFailed)
        return Release;
    // These options never hold: the interval runs on, and finishing early only cuts it short.
    if (option == IfEndedOrElapsed || option == IfPausedOrElapsed)
        return video.HasBeenStarted && isDone ? Advance : Release;
    if (!video.HasBeenStarted)
        return settings.UseElapsedIfNotStarted && !video.IsOpening ? Release : None;
    if (!isDone)
        return Hold;
    return option == IfEnded || option == IfPaused ? Advance : waitForInterval;
}

SlideshowAction DecideSlideshow(const MultiFrameImageSettings& settings, AnimationProgress animation) {
    if (!animation.HasBeenStarted)
        return Release;
    // An animation of 3 loops with a minimum of 5 is held for 3 only, as it will play no more.
    const bool goesOn = animation.LoopsInAll == 0 || animation.LoopsPlayed < animation.LoopsInAll;
    if (goesOn && animation.LoopsPlayed < settings.SlideshowMinLoopCount)
        return Hold;
    // No maximum and a maximum of 0 both mean no limit. With 4, the fourth loop played advances,
    // unless the minimum still holds.
    const std::uint32_t most = settings.SlideshowMaxLoopCount.value_or(0);
    return most != 0 && animation.LoopsPlayed >= most ? Advance : Release;
}

} // namespace Vistaloom
