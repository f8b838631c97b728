// Angles of effects, which the editors show in degrees.
#pragma once

#include <cmath>

namespace Vistaloom {

/// Into (-180, 180] from a positive angle, and into (-360, 0] from a negative one, so that a typed angle keeps its
/// direction of turning.
inline double WrapEffectAngle(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped > 180 ? wrapped - 360 : wrapped;
}

} // namespace Vistaloom
