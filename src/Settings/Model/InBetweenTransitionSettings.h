#pragma once

#include "MediaLayout/LayoutOptions.h"
#include "Settings/Formats/ScreenUnits.h"

#include <optional>

namespace Vistaloom {

enum class InBetweenTransitionEffect { None, ZoomInOrOut, PanZoomedImage, Random };
enum class InBetweenTransitionPanDirection {
    TopLeftToBottomRight,
    BottomRightToTopLeft,
    TopRightToBottomLeft,
    BottomLeftToTopRight,
    LeftToRightOrTopToBottom,
    RightToLeftOrTopToBottom,
    LeftToRightOrBottomToTop,
    RightToLeftOrBottomToTop,
    LeftToRight,
    RightToLeft,
    TopToBottom,
    BottomToTop,
    Random,
};

/// The slow zoom or pan of a slideshow while a medium is shown. An absent base zoom is the session's initial zoom.
struct InBetweenTransitionSettings {
    static constexpr double MinExtraZoomFactor = 0.00001;
    static constexpr double MaxExtraZoomFactor = 10000;

    InBetweenTransitionEffect Effect = InBetweenTransitionEffect::None;
    std::optional<InitialImageZoomOption> StartZoomBaseOption;
    double StartExtraZoomFactor = 1;
    std::optional<InitialImageZoomOption> EndZoomBaseOption;
    double EndExtraZoomFactor = 1.1;
    std::optional<double> MaxZoomFactorSpeed = 1.02;
    std::optional<InitialImageZoomOption> PanZoomBaseOption;
    double PanExtraZoomFactor = 1.1;
    InBetweenTransitionPanDirection PanDirection = InBetweenTransitionPanDirection::TopLeftToBottomRight;
    std::optional<double> MaxPanSpeed = 400;
    CustomScreenUnits MaxPanSpeedUnits = CustomScreenUnits::VirtualPixels;
    bool UseMaxPanSpeedToLimitZoom = true;
    bool StartWithMainTransition = false;
    /// Spelt as its key in the settings file is.
    bool ApplyToAminatedImages = false;
    bool ApplyToVideos = false;

    bool operator==(const InBetweenTransitionSettings&) const = default;
};

} // namespace Vistaloom
