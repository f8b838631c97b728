/*
 * Builds a spline through a handful of control points and reads it off at even steps. Both entry
 * points begin with Ordered, which drops points that are not finite, limits the rest to the unit
 * square and sorts them by X. Sample passes its ordered list on to ComputeCubicBezierCurve, where
 * ordering it again changes nothing, then walks the segments from left to right. Tangents supplies
 * the slopes for the smooth form, and HeightAt evaluates one segment.
 */
#include "Imaging/Effects/CurvesEffectRealizer.h"

namespace Vistaloom {

namespace {

EffectCurve Ordered(std::span<const Vector2> points) {
    EffectCurve ordered;
    for (const Vector2 point : points)
        if (std::isfinite(point.X) && std::isfinite(point.Y))
            ordered.emplace_back(std::clamp(point.X, 0.0F, 1.0F), std::clamp(point.Y, 0.0F, 1.0F));
    // Stable, so points that share an X keep the caller's order, which decides the direction of
    // the step between them.
    std::ranges::stable_sort(ordered, {}, &Vector2::X);
    return ordered;
}

/// Two points above each other make a step, which counts as level.
double Slope(Vector2 from, Vector2 to) {
    return to.X > from.X ? (double(to.Y) - from.Y) / (double(to.X) - from.X) : 0;
}

/// The slopes of Fritsch and Butland: a weighted harmonic mean inside, and no curvature at the two ends.
std::vector<double> Tangents(const EffectCurve& points) {
    const std::size_t last = points.size() - 1;
    // Needs at least two points. With exactly two, both tangents are the chord's slope and the
    // smooth curve is a straight line.
    std::vector<double> tangents(points.size(), Slope(points[0], points[1]));
    if (last == 1)
        return tangents;
    for (std::size_t i = 1; i < last; ++i) {
        const double before = Slope(points[i - 1], points[i]);
        const double after = Slope(points[i], points[i + 1]);
        const double left = points[i].X - points[i - 1].X;
        const double right = points[i + 1].X - points[i].X;
        // A peak, a dip or a level neighbour gets slope 0, which keeps the curve within its
        // points. For (0, 0), (0.5, 0.25), (1, 1) the slopes are 0.5 and 1.5, and the middle
        // tangent is 3 / (3 + 1) = 0.75.
        tangents[i] =
            before * after > 0 ? 3 * (left + right) / ((2 * right + left) / before + (right + 2 * left) / after) : 0;
    }
    tangents[0] = (3 * Slope(points[0], points[1]) - tangents[1]) / 2;
    tangents[last] = (3 * Slope(points[last - 1], points[last]) - tangents[last - 1]) / 2;
    return tangents;
}

// The handles lie at thirds of the width, so X is linear in t and a division finds t without
// solving a cubic. The segment must have a width; Sample skips those without one.
double HeightAt(const CustomCubicBezierSegment& segment, double x) {
    const double t = (x - segment.Start.X) / (double(segment.End.X) - segment.Start.X);
    const double s = 1 - t;
    return s * s * (s * segment.Start.Y + 3 * t * segment.Control1.Y) +
           t * t * (3 * s * segment.Control2.Y + t * segment.End.Y);
}

} // namespace

std::vector<CustomCubicBezierSegment> CurvesEffectRealizer::ComputeCubicBezierCurve(std::span<const Vector2> points,
                                                                                    bool isSmooth) {
    const EffectCurve ordered = Ordered(points);
    if (ordered.size() < 2)
        return {};
    const auto tangents = Tangents(ordered);
    std::vector<CustomCubicBezierSegment> segments;
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        const Vector2 start = ordered[i];
        const Vector2 end = ordered[i + 1];
        const Vector2 third = (end - start) / 3;
        // On a vertical step third.X is 0, so smooth handles fall onto the end points.
        const auto handle = [&](double tangent) { return isSmooth ? Vector2(third.X, third.X * tangent) : third; };
        segments.push_back({start, start + handle(tangents[i]), end - handle(tangents[i + 1]), end});
    }
    return segments;
}

std::vector<float> CurvesEffectRealizer::Sample(std::span<const Vector2> points, bool isSmooth, int count) {
    EffectCurve ordered = Ordered(points);
    if (ordered.empty())
        ordered = {{0, 0}, {1, 1}};
    const auto segments = ComputeCubicBezierCurve(ordered, isSmooth);
    auto segment = segments.begin();
    std::vector<float> samples(count);
    for (int i = 0; i < count; ++i) {
        // The lower limit of 1 avoids dividing by zero when a single sample is asked for; it is
        // then taken at 0.
        const double x = double(i) / std::max(count - 1, 1);
        // Since x only rises, the iterator never has to go back. Passing a segment at its very end
        // also skips those of no width.
        while (segment != segments.end() && x >= segment->End.X)
            ++segment;
        if (x <= ordered.front().X)
            samples[i] = ordered.front().Y;
        else
            samples[i] = segment == segments.end() ? ordered.back().Y : float(HeightAt(*segment, x));
    }
    return samples;
}

} // namespace Vistaloom
