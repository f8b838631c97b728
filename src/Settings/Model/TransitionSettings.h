/*
 * Describes a transition between media as plain data: the effect, its direction and length, and
 * the easing that GetEasingFunction turns into a curve.
 */
#pragma once

namespace Vistaloom {

enum class TransitionEffect {
    None,
    CrossFade,
    FadeOutIn,
    SlideHorizontal,
    SlideOnHorizontal,
    SlideOffHorizontal,
    SlideVertical,
    SlideOnVertical,
    SlideOffVertical,
    WipeHorizontal,
    WipeVertical,
    ZoomIn,
    ZoomFadeIn,
    ZoomOut,
    ZoomFadeOut,
    FlipHorizontal,
    FlipVertical,
    Book,
    Random,
};
// A function added here needs its own case in GetEasingFunction, or it will run as Linear, as None
// and Random do there.
enum class TransitionEasingFunction { None, Quadratic, Cubic, Quartic, Elastic, Bounce, Back, Random };
enum class TransitionEasingMode { Out, In, InOut, Random };

/// The animation from one medium to the next.
struct TransitionSettings {
    static constexpr double MinDuration = 0.001;

    TransitionEffect Effect = TransitionEffect::None;
    bool Reverse = false;
    /// Seconds.
    double Duration = 1;
    TransitionEasingFunction EasingFunction = TransitionEasingFunction::None;
    TransitionEasingMode EasingMode = TransitionEasingMode::Out;

    bool operator==(const TransitionSettings&) const = default;
};

} // namespace Vistaloom
