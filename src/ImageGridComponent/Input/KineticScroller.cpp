/*
 * Wheel notches and flings both set a remaining distance, which Advance pays out with exponential
 * decay on the ticks of the clock. A drag reports its distances directly and only measures a
 * velocity for the fling at its end. Starting a drag stops a running glide.
 */
#include "ImageGridComponent/Input/KineticScroller.h"

#include <cmath>

namespace Vistaloom {

namespace {

constexpr double wheelDecaySeconds = 0.05;
constexpr double flingDecaySeconds = 0.35;
/// A finger that has rested this long before it lifts throws nothing.
constexpr std::uint64_t restMilliseconds = 80;

} // namespace

KineticScroller::KineticScroller() {
    connect(&clock, &FrameClock::Tick, this, &KineticScroller::Advance);
}

void KineticScroller::GlideBy(double distance) {
    // The product is positive only for equal directions. With 30 left, a notch of 100 glides 130,
    // while one of -100 drops the 30.
    Glide(distance + (distance * remaining > 0 ? remaining : 0), wheelDecaySeconds);
}

void KineticScroller::Stop() {
    clock.Reset();
    remaining = lastSeconds = 0;
}

void KineticScroller::BeginDrag(double position, std::uint64_t time) {
    Stop();
    dragPosition = position;
    dragTime = time;
    dragVelocity = 0;
}

void KineticScroller::DragTo(double position, std::uint64_t time) {
    const double distance = std::exchange(dragPosition, position) - position;
    // Events with the same time move the content but leave the velocity alone, which avoids a
    // division by zero.
    if (const auto before = std::exchange(dragTime, time); time > before)
        dragVelocity = std::lerp(dragVelocity, distance * 1000 / static_cast<double>(time - before), 0.6);
    Q_EMIT Scrolled(distance);
}

void KineticScroller::EndDrag(std::uint64_t time) {
    // Velocity times decay time makes the glide begin at the finger's speed: 1000 pixels a second
    // throw 350 pixels.
    if (time < dragTime + restMilliseconds)
        Glide(dragVelocity * flingDecaySeconds, flingDecaySeconds);
}

void KineticScroller::Glide(double distance, double decaySeconds) {
    remaining = distance;
    decay = decaySeconds;
    if (!clock.IsRunning())
        clock.Start();
}

void KineticScroller::Advance() {
    const double now = clock.Seconds();
    // The exponent is negative: with 100 remaining, 0.05 seconds of a wheel glide leave about 37.
    const double left = remaining * std::exp((std::exchange(lastSeconds, now) - now) / decay);
    const bool hasArrived = std::abs(left) < 0.5;
    // The last step takes all that remains, so the steps add up to the full distance.
    const double step = hasArrived ? remaining : remaining - left;
    remaining = left;
    if (hasArrived)
        Stop();
    Q_EMIT Scrolled(step);
}

} // namespace Vistaloom
