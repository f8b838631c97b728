/*
 * Computes progress from time: EaseIn holds the ease-in form of each curve, and Ease mirrors or
 * halves it for the other modes.
 */
#include "MainImageComponent/Transitions/Easing.h"

#include <cmath>
#include <numbers>

namespace Vistaloom {

namespace {

using std::numbers::pi;

/// Three hops, each twice as long and twice as high as the one before, and the rising half of a fourth.
double BounceIn(double time) {
    // The hops last 1, 2, 4 and half of 8, so 11 in all. At time 1, position 11 leaves 4 in the
    // last hop, along is 0.5 and the height is 1; the earlier peaks are 1/8, 1/4 and 1/2.
    double position = time * (1 + 2 + 4 + 8 / 2);
    double length = 1;
    for (; position > length; length *= 2)
        position -= length;
    const double along = position / length;
    return length / 8 * 4 * along * (1 - along);
}

double EaseIn(TransitionEasingFunction function, double time) {
    constexpr double oscillations = 3;
    constexpr double springiness = 3;
    switch (function) {
    case TransitionEasingFunction::Quadratic: return std::pow(time, 2);
    case TransitionEasingFunction::Cubic: return std::pow(time, 3);
    case TransitionEasingFunction::Quartic: return std::pow(time, 4);
    case TransitionEasingFunction::Elastic:
        // The extra quarter turn makes the sine 1 at time 1.
        return std::expm1(springiness * time) / std::expm1(springiness) *
               std::sin((2 * pi * oscillations + pi / 2) * time);
    case TransitionEasingFunction::Bounce: return BounceIn(time);
    case TransitionEasingFunction::Back: return std::pow(time, 3) - time * std::sin(pi * time);
    default: return time;
    }
}

} // namespace

double Easing::Ease(double time) const {
    const auto in = [this](double t) { return EaseIn(Function, t); };
    switch (Mode) {
    case TransitionEasingMode::In: return in(time);
    // Quadratic gives 0.125 at time 0.25 and 0.875 at 0.75.
    case TransitionEasingMode::InOut: return time < 0.5 ? in(2 * time) / 2 : 1 - in(2 - 2 * time) / 2;
    default: return 1 - in(1 - time);
    }
}

double Easing::HalfTime() const {
    if (Mode == TransitionEasingMode::InOut)
        return 0.5;
    constexpr int steps = 20;
    double best = 0;
    for (int step = 1; step <= steps; ++step) {
        const double time = double(step) / steps;
        // Quadratic with Out gives 0.3, where progress is 0.51. On a tie the earlier time stays.
        if (std::abs(Ease(time) - 0.5) < std::abs(Ease(best) - 0.5))
            best = time;
    }
    return best;
}

} // namespace Vistaloom
