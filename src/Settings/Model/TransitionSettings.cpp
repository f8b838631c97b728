/*
 * Maps the easing settings of a transition to a Qt easing curve.
 */
#include "Settings/Model/TransitionSettings.h"

#include <QEasingCurve>

namespace Vistaloom {

QEasingCurve GetEasingFunction(TransitionEasingFunction function, TransitionEasingMode mode) {
    using enum QEasingCurve::Type;
    // Out is the fallback, so a mode of Random that reaches this point gives the Out curve. The
    // arguments go in the order out, in, inOut; swapping two would still compile.
    const auto inMode = [mode](QEasingCurve::Type out, QEasingCurve::Type in, QEasingCurve::Type inOut) {
        if (mode == TransitionEasingMode::In)
            return in;
        return mode == TransitionEasingMode::InOut ? inOut : out;
    };
    switch (function) {
    case TransitionEasingFunction::Quadratic: return inMode(OutQuad, InQuad, InOutQuad);
    case TransitionEasingFunction::Cubic: return inMode(OutCubic, InCubic, InOutCubic);
    case TransitionEasingFunction::Quartic: return inMode(OutQuart, InQuart, InOutQuart);
    case TransitionEasingFunction::Elastic: return inMode(OutElastic, InElastic, InOutElastic);
    case TransitionEasingFunction::Bounce: return inMode(OutBounce, InBounce, InOutBounce);
    case TransitionEasingFunction::Back: return inMode(OutBack, InBack, InOutBack);
    // None, Random and unknown numbers end here, and the mode then has no effect.
    default: return Linear;
    }
}

} // namespace Vistaloom
