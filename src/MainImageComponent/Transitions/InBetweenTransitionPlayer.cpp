/*
 * Drives an InBetweenMotion from a FrameClock: each tick advances the motion by the time since the
 * last one, then emits Tick for the listener to read the values. New settings or view properties
 * only wait until Reset, or a recompute, builds the motion again.
 */
#include "MainImageComponent/Transitions/InBetweenTransitionPlayer.h"

#include "Platform/Random.h"

#include <QPointer>

namespace Vistaloom {

InBetweenTransitionPlayer::InBetweenTransitionPlayer(QObject* parent) : QObject(parent) {
    DrawRandomChoices();
    connect(&clock, &FrameClock::Tick, this, &InBetweenTransitionPlayer::HandleTick);
}

void InBetweenTransitionPlayer::LoadSettings(const InBetweenTransitionSettings& newSettings,
                                             const InBetweenTransitionExtraSettings& newExtra, double seconds) {
    settings = newSettings;
    extra = newExtra;
    duration = seconds;
}

void InBetweenTransitionPlayer::Play(bool reset) {
    if (reset)
        Reset();
    else if (!hasStartedPlaying)
        SetLayoutProperties(motion.Scale, motion.Translation, true);
    hasStartedPlaying = true;
    clock.Start();
}

void InBetweenTransitionPlayer::Reset() {
    // The clock goes first, because the time left is read from it; the random choices must also be
    // drawn before FromStart uses them.
    clock.Reset();
    previousTickSeconds = 0;
    hasStartedPlaying = false;
    DrawRandomChoices();
    motion = InBetweenMotion::FromStart(InputsForTimeLeft());
}

void InBetweenTransitionPlayer::SetLayoutProperties(double scale, Point translation, bool recompute) {
    motion.Scale = scale;
    motion.Translation = translation;
    if (recompute)
        motion = InBetweenMotion::From(InputsForTimeLeft(), scale, translation);
}

void InBetweenTransitionPlayer::HandleTick() {
    const double seconds = clock.Seconds();
    motion.Advance(seconds - std::exchange(previousTickSeconds, seconds));
    // A listener may delete the player during Tick; no member is touched after that.
    const QPointer alive(this);
    Q_EMIT Tick();
    if (alive && clock.Seconds() >= duration)
        Pause();
}

void InBetweenTransitionPlayer::DrawRandomChoices() {
    using enum InBetweenTransitionPanDirection;
    randomEffect =
        PickRandom(std::array{InBetweenTransitionEffect::ZoomInOrOut, InBetweenTransitionEffect::PanZoomedImage});
    randomDirection = PickRandom(std::array{TopLeftToBottomRight, BottomRightToTopLeft, TopRightToBottomLeft,
                                            BottomLeftToTopRight, LeftToRightOrTopToBottom, RightToLeftOrTopToBottom,
                                            LeftToRightOrBottomToTop, RightToLeftOrBottomToTop});
}

InBetweenMotion::Inputs InBetweenTransitionPlayer::InputsForTimeLeft() const {
    // After 2 of 5 seconds, 3 are left. The drawn choices go into the copy, so the settings stay
    // Random and a recompute midway keeps the same effect and direction.
    InBetweenMotion::Inputs inputs{settings, extra, view, duration - clock.Seconds()};
    if (settings.Effect == InBetweenTransitionEffect::Random)
        inputs.Settings.Effect = randomEffect;
    if (settings.PanDirection == InBetweenTransitionPanDirection::Random)
        inputs.Settings.PanDirection = randomDirection;
    return inputs;
}

} // namespace Vistaloom
