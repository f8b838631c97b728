// One change from a picture to the next, as plain geometry: where the two are at any moment. A plain value.
#pragma once

#include "MainImageComponent/Transitions/Easing.h"

#include <QTransform>

#include <optional>

namespace Vistaloom {

/// How one of the two pictures is painted, in view units.
struct TransitionPose {
    double Opacity = 1;
    QTransform Transform;
    std::optional<QRectF> Clip;
};

struct TransitionScene {
    TransitionPose Previous;
    TransitionPose Current;
    bool IsPreviousOnTop = false;
};

struct Transition {
    /// Neither None nor Random.
    TransitionEffect Effect = TransitionEffect::CrossFade;
    Vistaloom::Easing Easing;
    /// Seconds.
    double Duration = 1;
    /// Going back in the list.
    bool IsReversed = false;

    /// Draws whatever the settings leave to chance, from the choices that look well together.
    static Transition FromSettings(const TransitionSettings& settings, bool isReversed);

    /// Whether the incoming picture's part begins only when it is there to be shown.
    bool WaitsForIncoming() const;
    /// The two times run from 0 to 1. `pictures` is what the two cover of a view of that size.
    TransitionScene SceneAt(double outTime, double inTime, QSizeF view, QRectF pictures) const;
};

} // namespace Vistaloom
