// How a transition's progress follows its time. Qt's elastic, bounce and back curves are shaped otherwise, so these
// are our own. A plain value.
#pragma once

#include "Settings/Model/TransitionSettings.h"

namespace Vistaloom {

struct Easing {
    /// Neither is Random.
    TransitionEasingFunction Function = TransitionEasingFunction::None;
    TransitionEasingMode Mode = TransitionEasingMode::Out;

    /// From 0 at time 0 to 1 at time 1; it may leave that range on the way.
    double Ease(double time) const;
    /// The time, to a twentieth, at which the progress is half.
    double HalfTime() const;
};

} // namespace Vistaloom
