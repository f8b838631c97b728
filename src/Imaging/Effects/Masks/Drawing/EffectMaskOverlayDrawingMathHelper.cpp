/*
 * Evaluates and splits cubic segments, and turns runs of raw stroke points into fewer segments
 * with smooth nodes. Splitting takes the point and the tangent from the two evaluators and lays
 * both new handles along that tangent. Simplifying a stroke first picks the nodes to keep in one
 * pass over the segment ends, then asks the node smoother for the handles of each inner node, and
 * last swaps the new segments into the figure. Distances are compared in view pixels, either by
 * multiplying an image distance by the scale or by dividing a view tolerance by it.
 */
#include "Imaging/Effects/Masks/Drawing/EffectMaskOverlayDrawingMathHelper.h"

#include "Foundation/MathHelperCore.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom::EffectMaskOverlayDrawingMathHelper {

namespace {

using MathHelperCore::GetDotProduct;
using MathHelperCore::GetVectorNorm;

// Zero, negative and NaN scales all fail the comparison and give 1, so callers can divide by the
// result.
double ScaleOrOne(double toViewScale) {
    return toViewScale > 0 ? toViewScale : 1;
}

/// The vector divided by its length, or (1, 0) when it has none.
Vector2 DirectionOrXAxis(Vector2 vector) {
    const double length = GetVectorNorm(vector);
    return length > 0 ? vector / length : Vector2{1, 0};
}

bool Equal(Vector2 a, Vector2 b) {
    return CustomDrawFigure::ArePointsEffectivelyEqual(a, b);
}

} // namespace

// Sums the points with the Bernstein weights, which add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8
// and 1/8.
Vector2 EvaluateCubicBezierSegment(Vector2 start, Vector2 control1, Vector2 control2, Vector2 end, float tGiven) {
    const double t = std::clamp(tGiven, 0.0F, 1.0F);
    const double u = 1 - t;
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    return {a * start.X + b * control1.X + c * control2.X + d * end.X,
            a * start.Y + b * control1.Y + c * control2.Y + d * end.Y};
}

// Uses the derivatives of the Bernstein weights, gathered per point. They add up to 0, so moving
// the whole segment does not change the result; at t = 0.5 they are -0.75, -0.75, 0.75 and 0.75.
// The result is not normalised, and it is zero where all four points coincide.
Vector2 EvaluateCubicBezierSegmentDerivative(Vector2 start, Vector2 control1, Vector2 control2, Vector2 end,
                                             float tGiven) {
    const double t = std::clamp(tGiven, 0.0F, 1.0F);
    const double u = 1 - t;
    const double a = -3 * u * u;
    const double b = 3 * u * (1 - 3 * t);
    const double c = 3 * t * (2 - 3 * t);
    const double d = 3 * t * t;
    return {a * start.X + b * control1.X + c * control2.X + d * end.X,
            a * start.Y + b * control1.Y + c * control2.Y + d * end.Y};
}

std::vector<CustomDrawBezierSegment> SplitCubicBezierSegment(Vector2 start, BezierCurveNodeType startNodeType,
                                                             const CustomDrawBezierSegment& segment, float toViewScale,
                                                             float t, double typicalVisualControlPointRadius) {
    // Written as a negation so that NaN, too, returns the segment unsplit.
    if (!(t > 0 && t < 1))
        return {segment};
    const double scale = ScaleOrOne(toViewScale);
    const Vector2 point = EvaluateCubicBezierSegment(start, segment.Control1, segment.Control2, segment.End, t);
    Vector2 before = point;
    Vector2 after = point;
    // When both handles sit on their own ends the segment is a straight line, and the new node
    // gets no handles: before and after stay on the point.
    if (!Equal(start, segment.Control1) || !Equal(segment.Control2, segment.End)) {
        Vector2 direction =
            EvaluateCubicBezierSegmentDerivative(start, segment.Control1, segment.Control2, segment.End, t);
        // A zero derivative stays a zero vector, which puts both handles on the point whatever
        // length is worked out below.
        if (const double length = GetVectorNorm(direction); length > 0)
            direction = direction / length;
        // How far each end lies from the point, measured along the tangent; an end on the wrong
        // side counts as 0.
        const double toStart = std::max(0.0, GetDotProduct(point - start, direction));
        const double toEnd = std::max(0.0, GetDotProduct(segment.End - point, direction));
        const double limit = typicalVisualControlPointRadius * 8 / scale;
        double length = limit;
        // Takes the smallest of the limit and the two half distances. With a radius of 5 and a
        // scale of 2 the limit is 20, so distances of 60 and 30 give a length of 15.
        if (toStart / 2 < limit || toEnd / 2 < limit)
            length = std::min(toStart / 2, toEnd / 2);
        // The floor comes last and so wins over the half distances: with the same radius and
        // scale, a distance of 6 would give 3 but is raised to 5.
        length = std::max(length, typicalVisualControlPointRadius * 2 / scale);
        before = point - direction * length;
        after = point + direction * length;
    }
    const bool mirrored = Equal(before, point * 2 - after);
    auto type = BezierCurveNodeType::Smooth;
    if (startNodeType == BezierCurveNodeType::StraightCorner &&
        segment.EndNodeType == BezierCurveNodeType::StraightCorner && Equal(before, point) && Equal(after, point))
        type = BezierCurveNodeType::StraightCorner;
    else if (startNodeType == BezierCurveNodeType::Symmetric && segment.EndNodeType == BezierCurveNodeType::Symmetric &&
             mirrored)
        type = BezierCurveNodeType::Symmetric;
    // The outer handles keep their full length, where an exact subdivision would shorten them, so
    // the curve may change shape a little around the new node.
    return {{segment.Control1, before, point, type}, {after, segment.Control2, segment.End, segment.EndNodeType}};
}

// The tangent at the node halves the angle between the two unit directions, and both handles get
// the same length on it. A neighbour that coincides with the node has a projection of 0, which
// leaves both handles on the node.
AutoSmoothBezierNodeResult AutoSmoothFreehandBezierNode(Vector2 previousPoint, Vector2 centerPoint, Vector2 nextPoint,
                                                        double amount, double toViewScale,
                                                        PointEqualityTest arePointsEffectivelyEqualTest) {
    const double scale = ScaleOrOne(toViewScale);
    const Vector2 incoming = centerPoint - previousPoint;
    const Vector2 outgoing = nextPoint - centerPoint;
    const Vector2 directionIn = DirectionOrXAxis(incoming);
    const Vector2 directionOut = DirectionOrXAxis(outgoing);
    const double cosine = std::clamp(GetDotProduct(directionIn, directionOut), -1.0, 1.0);
    // The cosine makes the limit greatest for a path near straight on and zero at a right angle.
    // With an amount of 2 and a scale of 1, a turn of 45 degrees gives about 5.66.
    double limit = 4 * std::abs(cosine) * (amount / scale);
    // A limit of one view pixel or less is dropped, and one between 1 and 2 view pixels is raised
    // to 2. At scale 2, a limit of 0.8 image pixels becomes 1.
    limit = 1 / scale >= limit ? 0 : std::max(limit, 2 / scale);
    if (std::abs(cosine - 1) <= 0.0001 || limit <= 0.0001)
        return {centerPoint, centerPoint};

    // On an exact reversal the directions cancel out and the x axis stands in. The two projections
    // then have opposite signs or are both 0, so the shorter one is 0 and no handle appears.
    const Vector2 direction = DirectionOrXAxis((directionIn + directionOut) / 2);
    const double toPrevious = std::max(0.0, GetDotProduct(incoming, direction));
    const double toNext = std::max(0.0, GetDotProduct(outgoing, direction));
    const double length = std::min(std::min(toPrevious, toNext) * 0.5, double{static_cast<float>(limit)});
    AutoSmoothBezierNodeResult result{centerPoint - direction * length, centerPoint + direction * length};
    if (arePointsEffectivelyEqualTest) {
        if (arePointsEffectivelyEqualTest(result.PreviousControlPoint, centerPoint))
            result.PreviousControlPoint = centerPoint;
        if (arePointsEffectivelyEqualTest(result.NextControlPoint, centerPoint))
            result.NextControlPoint = centerPoint;
    }
    return result;
}

// Only the end points of the old segments are read; their handles are dropped. From the anchor,
// the chord is stretched to one point after another until a point in between strays too far from
// it. The stretch up to the last point that still fitted then becomes one segment, and that point
// is the new anchor.
void SmoothFigureFreehandSegments(CustomDrawBezierFigure* figure, std::int32_t startIndex, std::int32_t endIndex,
                                  double amount, double toViewScale) {
    if (figure == nullptr || figure->Segments.size() < 2 || startIndex >= endIndex)
        return;
    auto& segments = figure->Segments;
    const double scale = ScaleOrOne(toViewScale);
    const std::ptrdiff_t first = std::max(startIndex, 0);
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(endIndex, std::ssize(segments) - 1);
    // After clamping, a range of a single segment has nothing to merge and is left as it is.
    if (first >= last)
        return;

    const Vector2 rangeStart = first == 0 ? figure->Start : segments[first - 1].End;
    Vector2 anchor = rangeStart;
    std::ptrdiff_t anchorIndex = first;
    Vector2 kept = segments[first].End;
    std::vector<CustomDrawBezierSegment> output;
    for (std::ptrdiff_t i = first; i <= last; ++i) {
        const Vector2 end = segments[i].End;
        const Vector2 chord = end - anchor;
        const double chordLength = GetVectorNorm(chord);
        // A point back on the anchor gives the chord no direction. It is not kept as a node, but
        // later chords are still tested against it.
        if (chordLength < 0.0001)
            continue;
        const Vector2 along = chord / chordLength;
        for (std::ptrdiff_t k = anchorIndex; k < i; ++k) {
            const Vector2 offset = segments[k].End - anchor;
            // Removing the part along the chord leaves the distance at right angles to it. For a
            // chord along the x axis and an offset of (5, 3) that is 3, or 6 view pixels at scale
            // 2.
            const double deviation = GetVectorNorm(offset - along * GetDotProduct(offset, along));
            if (deviation * scale > amount) {
                // Handles on both ends make the segment straight until the loop below bends it.
                // The point at hand is not consumed: it becomes the kept point of the next chord.
                output.push_back({anchor, kept, kept, BezierCurveNodeType::StraightCorner});
                anchor = kept;
                anchorIndex = i;
                break;
            }
        }
        kept = end;
    }
    const auto lastType = segments[last].EndNodeType == BezierCurveNodeType::StraightCorner
                              ? BezierCurveNodeType::StraightCorner
                              : BezierCurveNodeType::Corner;
    // The stretch still open at the end has not been written yet, so the output has at least one
    // segment.
    output.push_back({anchor, kept, kept, lastType});

    // Stops before the last node, whose far neighbour is not known here. Each round sets the two
    // handles around one node, which belong to two different segments.
    for (std::size_t n = 0; n + 1 < output.size(); ++n) {
        const Vector2 previous = n == 0 ? rangeStart : output[n - 1].End;
        const Vector2 node = output[n].End;
        const auto handles = AutoSmoothFreehandBezierNode(previous, node, output[n + 1].End, amount, toViewScale,
                                                          &CustomDrawFigure::ArePointsEffectivelyEqual);
        output[n].Control2 = handles.PreviousControlPoint;
        output[n + 1].Control1 = handles.NextControlPoint;
        output[n].EndNodeType = Equal(handles.PreviousControlPoint, node) && Equal(handles.NextControlPoint, node)
                                    ? BezierCurveNodeType::StraightCorner
                                    : BezierCurveNodeType::Smooth;
    }
    // Erasing first keeps the index valid for the insertion; the end of the erased range is
    // exclusive, hence the + 1.
    segments.erase(segments.begin() + first, segments.begin() + last + 1);
    segments.insert(segments.begin() + first, output.begin(), output.end());
}

} // namespace Vistaloom::EffectMaskOverlayDrawingMathHelper
