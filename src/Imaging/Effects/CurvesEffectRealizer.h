// The spline of the curves effect. The kernel and the editor both use it, so that what is drawn is what acts.
#pragma once

#include "Imaging/Effects/EffectValues.h"

#include <span>

namespace Vistaloom {

struct CustomCubicBezierSegment {
    Vector2 Start;
    Vector2 Control1;
    Vector2 Control2;
    Vector2 End;
};

namespace CurvesEffectRealizer {

/// Segments from the leftmost point to the rightmost, through all of them. The points may come in any order, and
/// those that are not finite are left out. X runs evenly along each segment. Without `isSmooth` the segments are
/// straight; with it they form a monotone cubic spline, which never overshoots its points.
std::vector<CustomCubicBezierSegment> ComputeCubicBezierCurve(std::span<const Vector2> points, bool isSmooth = true);

/// The curve at `count` even steps from 0 to 1, flat beyond its first and last points. No points give the identity.
std::vector<float> Sample(std::span<const Vector2> points, bool isSmooth, int count);

} // namespace CurvesEffectRealizer

} // namespace Vistaloom
