/*
 * Holds the video playback choices as plain data with defaults, compared member by member. The
 * first enumerator of each enum is also the default of the field that uses it. The limits are
 * constants only: assigning a field does not enforce them.
 */
#pragma once

namespace Vistaloom {

enum class VideoAutoPlayOption { DuringSlideshow, Never, Always };
enum class VideoSlideshowMoveNextOption {
    IfEnded,
    IfPaused,
    IfEndedAndElapsed,
    IfPausedAndElapsed,
    IfEndedOrElapsed,
    IfPausedOrElapsed,
    IfElapsed,
};
enum class VideoTransitionOutBehavior { KeepPlaying, Mute, Pause };
enum class ShowMediaControlsOption {
    OnMouseMove,
    OnMouseMoveNearBottomEdge,
    OnTap,
    OnTapNearBottomEdge,
    OnManualToggle,
    Never,
    Always,
};
enum class CustomVideoRenderingMethod { MediaElement, SwapChain };

/// Video playback.
struct VideoSettings {
    // Above zero, so a skip within the limit moves the position. In seconds, like SkipAmount.
    static constexpr double MinSkipAmount = 0.0001;
    // The rate limits are reciprocal, 1/8 and 8, which puts the normal rate of 1 three halvings
    // above the lowest and three doublings below the highest.
    static constexpr double MinPlaybackRate = 0.125;
    static constexpr double MaxPlaybackRate = 8;

    bool KeepDisplayOn = false;
    VideoAutoPlayOption AutoPlay = VideoAutoPlayOption::DuringSlideshow;
    bool PauseSlideshowPausesVideo = true;
    VideoSlideshowMoveNextOption SlideshowMoveNextOption = VideoSlideshowMoveNextOption::IfEnded;
    bool UseElapsedIfNotStarted = true;
    bool RepeatUntilElapsed = false;
    bool WaitForTransitionBeforeAutoPlay = true;
    VideoTransitionOutBehavior TransitionOutBehavior = VideoTransitionOutBehavior::KeepPlaying;
    bool DisableSound = false;
    bool RememberPlaybackPosition = false;
    bool LoopVideo = false;
    /// Seconds.
    double SkipAmount = 10;
    bool ClickVideoToPlay = false;
    ShowMediaControlsOption ShowControls = ShowMediaControlsOption::OnMouseMove;
    /// 0 to 1.
    double Volume = 1;
    // Separate from Volume, so muting does not have to overwrite the chosen level.
    bool IsMuted = false;
    bool AlwaysSetVolumeAsDefault = false;
    double PlaybackRate = 1;
    bool NewMediaPlayerPerVideo = false;
    CustomVideoRenderingMethod VideoRenderingMethod = CustomVideoRenderingMethod::MediaElement;

    bool operator==(const VideoSettings&) const = default;
};

} // namespace Vistaloom
