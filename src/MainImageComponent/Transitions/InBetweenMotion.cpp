/*
 * Works out a zoom or a pan as a start, an end and a rate per second, then steps it by elapsed
 * time. FromStart picks the starting place itself, while From takes the picture where it stands;
 * both spread the way to the end over Inputs::Seconds and then apply the speed limits. Advance
 * moves by the rates and stops at the ends. With an effect that is neither zoom nor pan the rates
 * stay neutral, so the picture rests.
 */
#include "MainImageComponent/Transitions/InBetweenMotion.h"

#include "Foundation/MathHelperCore.h"
#include "MediaLayout/MediaLayoutSettingsHelper.h"

namespace Vistaloom {

namespace {

using Inputs = InBetweenMotion::Inputs;
using MathHelperCore::GetVectorNorm;

/// Keeps divisors above zero.
constexpr double tiny = 1e-6;

double ZoomOf(const Inputs& in, InitialImageZoomOption option) {
    // A copy, so that the parts of the visible area that the settings leave out can be removed for
    // this calculation alone.
    LayoutGeometry view = in.View;
    if (!in.Extra.ZoomVisibleArea)
        view.VisibleAreaRatio.reset();
    if (!in.Extra.ZoomVisibleAreaClip)
        view.VisibleAreaClip.reset();
    // From a percentage to a factor: 150 becomes 1.5.
    const auto limit = in.Extra.MaxFitFillZoom ? std::optional(*in.Extra.MaxFitFillZoom / 100) : std::nullopt;
    return MediaLayoutSettingsHelper::GetZoomFromInitialZoomOption(option, in.Extra.CustomInitialZoom, limit, view)
        .Scale;
}

double ScaleFrom(const Inputs& in, std::optional<InitialImageZoomOption> base, double extraFactor) {
    // With no base option, or with Custom, the zoom option of the session is used. The extra
    // factor then multiplies whichever was chosen.
    const auto option = base && base != InitialImageZoomOption::Custom ? *base : in.Extra.InitialZoomOption;
    return std::clamp(extraFactor * ZoomOf(in, option), 1e-5, 1e5);
}

Point Place(const Inputs& in, ImageAlignOption align, double scale) {
    return MediaLayoutHelper::GetViewTranslationFromImageAlignOption(align, in.View.WithScale(scale));
}

struct Path {
    ImageAlignOption Start, End;
};

Path PathOf(const Inputs& in, double scale) {
    using enum ImageAlignOption;
    using enum InBetweenTransitionPanDirection;
    // How far the translation moves between the two opposite corners at this scale. The longer
    // axis decides the directions that name two; when both are equal, the horizontal one is taken.
    const Point travel = Place(in, BottomRight, scale) - Place(in, TopLeft, scale);
    const bool isTall = std::abs(travel.Y) > std::abs(travel.X);
    constexpr Path right{CenterLeft, CenterRight}, left{CenterRight, CenterLeft};
    constexpr Path down{TopCenter, BottomCenter}, up{BottomCenter, TopCenter};
    switch (in.Settings.PanDirection) {
    case TopLeftToBottomRight: return {TopLeft, BottomRight};
    case BottomRightToTopLeft: return {BottomRight, TopLeft};
    case TopRightToBottomLeft: return {TopRight, BottomLeft};
    case BottomLeftToTopRight: return {BottomLeft, TopRight};
    case LeftToRightOrTopToBottom: return isTall ? down : right;
    case RightToLeftOrTopToBottom: return isTall ? down : left;
    case LeftToRightOrBottomToTop: return isTall ? up : right;
    case RightToLeftOrBottomToTop: return isTall ? up : left;
    case LeftToRight: return right;
    case RightToLeft: return left;
    case TopToBottom: return down;
    case BottomToTop: return up;
    default: return {Center, Center};
    }
}

InBetweenMotion Zoom(const Inputs& in, double scale, Point translation) {
    InBetweenMotion motion{scale, translation};
    motion.EndScale = ScaleFrom(in, in.Settings.EndZoomBaseOption, in.Settings.EndExtraZoomFactor);
    // The factor for one second, which compounds: from 1 to 2 in 4 seconds is 2^(1/4), about 1.19.
    // The clamp keeps it finite and above zero when hardly any time is left.
    motion.ScaleFactor =
        std::clamp(std::pow(motion.EndScale / std::max(scale, tiny), 1 / std::max(in.Seconds, tiny)), tiny, 1 / tiny);
    // The limit holds both ways: 1.1 allows factors from about 0.91 to 1.1. In the example above
    // the zoom then reaches only about 1.46 when the time is up. A limit that is unset or below 1
    // has no effect.
    if (const auto limit = in.Settings.MaxZoomFactorSpeed; limit >= 1)
        motion.ScaleFactor = std::clamp(motion.ScaleFactor, 1 / *limit, *limit);
    return motion;
}

/// At whatever speed gets there in time.
InBetweenMotion Pan(const Inputs& in, ImageAlignOption end, double scale, Point translation) {
    InBetweenMotion motion{scale, translation};
    motion.EndTranslation = Place(in, end, scale);
    // With no time left the velocity becomes huge, but Advance still stops at the end.
    motion.Velocity = (motion.EndTranslation - translation) / std::max(in.Seconds, tiny);
    return motion;
}

/// Slows the pan down to the speed limit, and returns the share of its speed that it keeps.
double LimitSpeed(const Inputs& in, InBetweenMotion& motion) {
    // Written as a negation so that an unset limit counts as none, like a negative one. Zero is a
    // real limit and stops the pan.
    if (!(in.Settings.MaxPanSpeed >= 0))
        return 1;
    const double limit = ScreenUnitsHelper::ConvertUnitsToDipPixels(*in.Settings.MaxPanSpeed,
                                                                    in.Settings.MaxPanSpeedUnits, in.Extra.Screen);
    const double speed = GetVectorNorm(motion.Velocity);
    // A limit of 50 on a speed of 200 keeps a share of 0.25. A pan that stands still has speed 0,
    // which is never over the limit, so there is no division by zero.
    const double share = speed > limit ? limit / speed : 1;
    motion.Velocity = motion.Velocity * share;
    return share;
}

InBetweenMotion PanFromStart(const Inputs& in) {
    double scale = ScaleFrom(in, in.Settings.PanZoomBaseOption, in.Settings.PanExtraZoomFactor);
    const Path path = PathOf(in, scale);
    auto motion = Pan(in, path.End, scale, Place(in, path.Start, scale));
    const Point distance = motion.EndTranslation - motion.Translation;
    const double share = LimitSpeed(in, motion);
    // LimitSpeed returns exactly 1 when it slowed nothing, so the comparison is reliable.
    if (share == 1)
        return motion;

    if (!in.Settings.UseMaxPanSpeedToLimitZoom) {
        // The slower pan covers the middle of the path.
        motion.Translation = motion.Translation + distance * ((1 - share) / 2);
        return motion;
    }
    // Zoom out until the whole path can be covered within the limit.
    const Point across = MediaLayoutHelper::GetFixedPointForImageAlignOption(path.End, in.View.ContainerSize) -
                         MediaLayoutHelper::GetFixedPointForImageAlignOption(path.Start, in.View.ContainerSize);
    const auto extent = [&](Point travel) {
        return double{std::max(std::abs(across.X) + std::abs(travel.X), std::abs(across.Y) + std::abs(travel.Y))};
    };
    // If across is 1000 and the distance 400 on the longer axis, a share of 0.25 gives 1100 /
    // 1400, so the scale falls to about 0.79 of itself. The minimum keeps this step from ever
    // enlarging. Both ends are then placed anew, since they depend on the scale.
    scale *= std::min(1.0, extent(distance * share) / std::max(extent(distance), tiny));
    return Pan(in, path.End, scale, Place(in, path.Start, scale));
}

/// `value` on its way to `next`, stopping at `end`; one that is already past the end stays.
template <typename Number>
Number Approach(Number value, Number next, Number end) {
    // From 1 towards 3 with the end at 2 gives 2; from 3 towards 4 with the end at 2 stays at 3.
    // When next equals value the result is value whatever the end, so a rate left neutral needs no
    // valid end.
    return next >= value ? std::min(next, std::max(value, end)) : std::max(next, std::min(value, end));
}

} // namespace

InBetweenMotion InBetweenMotion::FromStart(const Inputs& in) {
    if (in.Settings.Effect == InBetweenTransitionEffect::PanZoomedImage)
        return PanFromStart(in);
    const double scale = ZoomOf(in, in.Extra.InitialZoomOption);
    const Point center = Place(in, ImageAlignOption::Center, scale);
    if (in.Settings.Effect == InBetweenTransitionEffect::ZoomInOrOut)
        return Zoom(in, ScaleFrom(in, in.Settings.StartZoomBaseOption, in.Settings.StartExtraZoomFactor), center);
    return {scale, center};
}

InBetweenMotion InBetweenMotion::From(const Inputs& in, double scale, Point translation) {
    if (in.Settings.Effect == InBetweenTransitionEffect::ZoomInOrOut)
        return Zoom(in, scale, translation);
    if (in.Settings.Effect != InBetweenTransitionEffect::PanZoomedImage)
        return {scale, translation};
    // Only the speed is limited here. The scale and the position are those on screen, and shifting
    // them as PanFromStart does would make the picture jump.
    auto motion = Pan(in, PathOf(in, scale).End, scale, translation);
    LimitSpeed(in, motion);
    return motion;
}

void InBetweenMotion::Advance(double seconds) {
    // The power makes uneven ticks add up: two steps of half a second scale as much as one of a
    // whole second.
    Scale = Approach(Scale, Scale * std::pow(ScaleFactor, seconds), EndScale);
    const Point next = Translation + Velocity * seconds;
    Translation = {Approach(Translation.X, next.X, EndTranslation.X),
                   Approach(Translation.Y, next.Y, EndTranslation.Y)};
}

} // namespace Vistaloom
