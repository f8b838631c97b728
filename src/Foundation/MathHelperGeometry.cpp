/*
 * Fits points and rectangles into convex polygons by cutting lines with polygon edges, and
 * measures the tilt of a line. Everything rests on FitVectorBetweenLinesFraction, which gives
 * places on a line as fractions of its length, 0 at the start and 1 at the end.
 * FitRectToConvexPolygon reads such fractions as scale factors. MoveRectToFitConvexPolygon keeps
 * the size and tries ever larger changes: none, then one corner brought in, then two corners set
 * on neighbouring edges. A polygon is a closed ring of vertices in either direction, and an empty
 * optional means that no answer was found.
 */
#include "Foundation/MathHelperGeometry.h"

#include "Foundation/MathHelperCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vistaloom::MathHelperGeometry {
namespace {

using MathHelperCore::GetDotProduct;
using MathHelperCore::GetRectCorners;
using MathHelperCore::GetVectorNorm;

// A distance in the units of the coordinates. It is divided by a line's length wherever a fraction
// is compared.
constexpr double FitTolerance = 1e-6;
constexpr std::size_t MinVertices = 3;

// Points to the right of the vector when Y grows downwards: (1, 0) gives (0, 1).
Point Perpendicular(Point vector) {
    return {-vector.Y, vector.X};
}

Point Direction(CustomLineSegment line) {
    return line.End - line.Start;
}

double Length(CustomLineSegment line) {
    return GetVectorNorm(Direction(line));
}

// The fraction is not limited, so the point may lie beyond either end.
Point PointAt(CustomLineSegment line, double fraction) {
    return line.Start + Direction(line) * fraction;
}

/// The index wraps round.
CustomLineSegment Edge(Polygon polygon, std::size_t index) {
    return {polygon[index % polygon.size()], polygon[(index + 1) % polygon.size()]};
}

// Corners count clockwise from the top left. Thanks to the wrap, callers can add 1 for the next
// corner and 2 for the opposite one.
Point Corner(Rect rect, int index) {
    return GetRectCorners(rect)[static_cast<std::size_t>(index % 4)];
}

Rect Moved(Rect rect, Point by) {
    return {rect.Location() + by, rect.GetSize()};
}

/// Keeps the candidate with the smallest distance; of equals, the first.
template <class T>
struct Nearest {
    std::optional<T> Best;
    // Has a meaning only once Best holds a value.
    double Distance = 0;

    void Offer(const T& candidate, Point from, Point to) {
        const double distance = GetVectorNorm(to - from);
        if (!Best || distance < Distance) {
            Best = candidate;
            Distance = distance;
        }
    }
};

/// The four lines along which the corners travel when the rectangle is scaled about the anchor.
std::array<CustomLineSegment, 4> Probes(Rect rect, Point anchor, FitRectMethod method) {
    std::array<CustomLineSegment, 4> probes;
    std::ranges::transform(GetRectCorners(rect), probes.begin(), [&](Point corner) {
        // The start is where the corner would be at scale 0, so a fraction along the probe is a
        // scale factor. When only one side is adjusted, the corner keeps its other coordinate and
        // the probe runs level or upright.
        const Point start(method == FitRectMethod::AdjustHeight ? corner.X : anchor.X,
                          method == FitRectMethod::AdjustWidth ? corner.Y : anchor.Y);
        return CustomLineSegment{start, corner};
    });
    return probes;
}

} // namespace

std::optional<Point> IntersectLinesFraction(CustomLineSegment first, CustomLineSegment second) {
    return FitVectorBetweenLinesFraction(first, second, {});
}

// Finds a point on each line so that the vector leads from the first to the second. X is the
// fraction along the first line, Y along the second, and both may lie outside 0 to 1. Taking the
// product with one line's perpendicular removes that line's unknown from the equation. Example
// with a zero vector: (0, 0) to (10, 0) and (4, -5) to (4, 5) give 0.4 and 0.5.
std::optional<Point> FitVectorBetweenLinesFraction(CustomLineSegment first, CustomLineSegment second, Point vector) {
    constexpr double epsilon = IntersectLinesEpsilon;
    const Point across1 = Perpendicular(Direction(first));
    const Point across2 = Perpendicular(Direction(second));
    const double cross = GetDotProduct(Direction(first), across2);
    // The product shrinks with the sine of the angle between the lines, so lines that are parallel
    // or nearly so, or have no length, stop here before the division.
    if (std::abs(cross) <= std::max(Length(first) * epsilon * Length(second), epsilon * epsilon * epsilon))
        return std::nullopt;
    const Point between = second.Start - (first.Start + vector);
    return Point(GetDotProduct(between, across2) / cross, GetDotProduct(between, across1) / cross);
}

// Takes the line as endless, so fractions may be negative or above 1, and they come in the order
// of the edges. For the square from 0 to 10, listed clockwise from its top left, the line (0, 5)
// to (5, 5) gives 2 and then 0.
std::vector<double> IntersectLineWithPolygonFractions(CustomLineSegment line, Polygon polygon, double tolerance) {
    const double length = Length(line);
    std::vector<double> fractions;
    if (polygon.size() < 2 || length == 0)
        return fractions;

    // The tolerance is a distance, so it is divided by the length before fractions are compared.
    const auto add = [&](double fraction) {
        const auto isSame = [&](double kept) { return std::abs(kept - fraction) <= tolerance / length; };
        if (std::ranges::none_of(fractions, isSame))
            fractions.push_back(fraction);
    };

    // A crossing just past the end of an edge counts only if the next edge does not claim it.
    std::optional<double> pending;
    bool isFirstEdgeHit = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const CustomLineSegment edge = Edge(polygon, i);
        // An edge between two equal vertices has no direction. Skipping it keeps a pending
        // crossing for the next real edge.
        if (Length(edge) == 0)
            continue;
        const auto crossing = IntersectLinesFraction(line, edge);
        // The end is left out because it is the start of the next edge, so a vertex is not claimed
        // twice.
        if (crossing && crossing->Y >= 0 && crossing->Y < 1) {
            pending.reset();
            add(crossing->X);
            isFirstEdgeHit = isFirstEdgeHit || i == 0;
        } else if (crossing && crossing->Y >= 1 && crossing->Y <= 1 + tolerance / (2 * Length(edge))) {
            // The edge after the last one is the first, which has already been looked at, so its
            // answer is known and nothing can stay pending for it.
            if (i + 1 == polygon.size() && !isFirstEdgeHit)
                add(crossing->X);
            else
                pending = crossing->X;
        } else if (pending) {
            // This edge did not claim the crossing. That happens when the line runs along this
            // edge: its start comes from the edge before, and its end from the one after.
            add(*pending);
            pending.reset();
        }
    }
    return fractions;
}

Rect GetConvexPolygonBounds(Polygon polygon) {
    return polygon.size() < MinVertices ? Rect() : MathHelperCore::GetBounds(polygon);
}

// Measures the distance in lengths of the line, and so is the tolerance. For the line (0, 0) to
// (10, 0), the point (3, 2) is at 0.2. With a tolerance of 0, a point on the line counts as right
// of it.
std::optional<bool> IsPointToRightOfLine(Point point, CustomLineSegment line, double tolerance) {
    const Point right = Perpendicular(Direction(line));
    const double lengthSquared = GetDotProduct(right, right);
    if (lengthSquared == 0)
        return std::nullopt;
    return GetDotProduct(point - line.Start, right) / lengthSquared >= tolerance;
}

bool IsPointInsideConvexPolygon(Point point, Polygon polygon, double tolerance) {
    // The bounds are needed for a polygon squeezed into a line, where every point of the endless
    // line would pass the tests below. They also limit what a negative tolerance lets in.
    if (polygon.size() < MinVertices || !GetConvexPolygonBounds(polygon).Contains(point))
        return false;
    // Inside means on the same side of all edges, and which side depends on the direction of the
    // vertices. Edges without length have no say.
    bool isRightOfAll = true;
    bool isLeftOfAll = true;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const auto [start, end] = Edge(polygon, i);
        isRightOfAll = isRightOfAll && IsPointToRightOfLine(point, {start, end}, tolerance).value_or(true);
        isLeftOfAll = isLeftOfAll && IsPointToRightOfLine(point, {end, start}, tolerance).value_or(true);
    }
    return isRightOfAll || isLeftOfAll;
}

// Checking the corners is enough, since a convex polygon that holds them holds all between them.
bool IsRectInsideConvexPolygon(Rect rect, Polygon polygon, double tolerance) {
    return std::ranges::all_of(GetRectCorners(rect),
                               [&](Point corner) { return IsPointInsideConvexPolygon(corner, polygon, tolerance); });
}

// Scales the rectangle about the anchor by the largest factor that the probes allow. In a square
// from 0 to 100, a rectangle at (50, 50) that is 100 wide and 20 high, anchored at its top left
// with AdjustWidth, has probes that leave the square halfway, so its width becomes 50.
std::optional<Rect> FitRectToConvexPolygon(Rect rect, Polygon polygon, std::optional<Point> anchorPoint,
                                           FitRectMethod fitMethod, bool allowEnlarge) {
    if (polygon.size() < MinVertices)
        return std::nullopt;

    const Point anchor = anchorPoint.value_or(rect.Center());
    double factor = std::numeric_limits<double>::infinity();
    int usableProbes = 0;
    for (const CustomLineSegment& probe : Probes(rect, anchor, fitMethod)) {
        const double length = Length(probe);
        // This corner lies where its probe starts, so scaling does not move it.
        if (length < FitTolerance * 0.5)
            continue;
        ++usableProbes;
        const auto fractions = IntersectLineWithPolygonFractions(probe, polygon, FitTolerance / (2 * length));
        // The probe's line misses the polygon, or the polygon lies wholly behind the anchor's
        // side, where no factor of 0 or more reaches it.
        if (fractions.empty() || std::ranges::max(fractions) < -FitTolerance / length)
            return std::nullopt;
        // The largest fraction is where the probe leaves the polygon, and the nearest such exit
        // limits the whole rectangle. Rounding just below 0 is lifted to 0.
        factor = std::min(factor, std::max(0.0, std::ranges::max(fractions)));
    }
    if (usableProbes < 2)
        return std::nullopt;
    if (!allowEnlarge && factor >= 1)
        return rect;

    const double scaleX = fitMethod == FitRectMethod::AdjustHeight ? 1 : factor;
    const double scaleY = fitMethod == FitRectMethod::AdjustWidth ? 1 : factor;
    return Rect((rect.Left() - anchor.X) * scaleX + anchor.X, (rect.Top() - anchor.Y) * scaleY + anchor.Y,
                rect.Width * scaleX, rect.Height * scaleY);
}

std::optional<Rect> FitRectCornerToConvexPolygon(Rect rect, Polygon polygon, int cornerIndex, bool allowEnlarge) {
    if (cornerIndex < 0 || cornerIndex > 3)
        return std::nullopt;

    // The opposite corner stays in place while the chosen one moves.
    const Point anchor = Corner(rect, cornerIndex + 2);
    Nearest<Rect> nearest;
    // The side adjusted first limits what is left for the second, so the two orders can end
    // differently. The one that moves the corner less is kept.
    const auto tryInOrder = [&](FitRectMethod first, FitRectMethod second) {
        auto fitted = FitRectToConvexPolygon(rect, polygon, anchor, first, allowEnlarge);
        if (fitted)
            fitted = FitRectToConvexPolygon(*fitted, polygon, anchor, second, allowEnlarge);
        if (fitted)
            nearest.Offer(*fitted, Corner(rect, cornerIndex), Corner(*fitted, cornerIndex));
    };
    tryInOrder(FitRectMethod::AdjustWidth, FitRectMethod::AdjustHeight);
    tryInOrder(FitRectMethod::AdjustHeight, FitRectMethod::AdjustWidth);
    return nearest.Best;
}

// Moves the rectangle so that the two ends of one of its sides touch the two edges that meet at
// the vertex. The first side that can do so is taken.
std::optional<Rect> FitRectToConvexPolygonCorner(Rect rect, Polygon polygon, int vertexIndex) {
    if (polygon.size() < MinVertices || vertexIndex < 0 || vertexIndex >= std::ssize(polygon))
        return std::nullopt;

    const auto vertex = static_cast<std::size_t>(vertexIndex);
    // Adding the size first keeps the unsigned index from going below zero at vertex 0.
    const CustomLineSegment before = Edge(polygon, vertex + polygon.size() - 1);
    const CustomLineSegment after = Edge(polygon, vertex);
    const auto isOn = [](CustomLineSegment edge, double fraction) {
        const double slack = FitTolerance / Length(edge);
        return fraction >= -slack && fraction <= 1 + slack;
    };
    for (int i = 0; i < 4; ++i) {
        const auto fit = FitVectorBetweenLinesFraction(before, after, Corner(rect, i + 1) - Corner(rect, i));
        // An edge without length gives no fit, so isOn does not divide by zero.
        if (fit && isOn(before, fit->X) && isOn(after, fit->Y))
            return Moved(rect, PointAt(before, fit->X) - Corner(rect, i));
    }
    return std::nullopt;
}

std::optional<Rect> MoveRectToFitConvexPolygon(Rect rect, Polygon polygon) {
    if (polygon.size() < MinVertices)
        return std::nullopt;

    // A corner on the outline is inside, give or take rounding. Otherwise a rectangle pushed against an upright edge
    // would never fit, and would jump into the nearest vertex.
    const Rect bounds = GetConvexPolygonBounds(polygon);
    // Rounding errors grow with the coordinates, so the slack does too.
    const double slack = FitTolerance * (GetVectorNorm(bounds.Location()) + bounds.Width + bounds.Height);
    const auto isInside = [&](Rect of, int index) {
        const Point corner = Corner(of, index);
        return GetVectorNorm(FitPointToConvexPolygon(corner, polygon) - corner) <= slack;
    };
    const auto fits = [&](Rect of) { return isInside(of, 0) && isInside(of, 1) && isInside(of, 2) && isInside(of, 3); };
    if (fits(rect))
        return rect;

    // First, the shortest move that brings one corner in.
    Nearest<Rect> byCorner;
    for (int i = 0; i < 4; ++i) {
        if (isInside(rect, i))
            continue;
        // The fitted rectangle only shows where the corner should go; the original is moved there
        // at full size. In a square from 0 to 100, one from 90 to 110 across has its right corners
        // brought to 100, and so moves to 80 to 100.
        if (const auto fitted = FitRectCornerToConvexPolygon(rect, polygon, i, false))
            byCorner.Offer(Moved(rect, Corner(*fitted, i) - Corner(rect, i)), Corner(rect, i), Corner(*fitted, i));
    }
    // Also returns empty when none of the outside corners could be brought in.
    if (!byCorner.Best || fits(*byCorner.Best))
        return byCorner.Best;

    // That left another corner outside, so the rectangle has to touch two edges.
    Nearest<Rect> byVertex;
    for (int vertex = 0; vertex < std::ssize(polygon); ++vertex)
        if (const auto wedged = FitRectToConvexPolygonCorner(rect, polygon, vertex))
            byVertex.Offer(*wedged, rect.Center(), wedged->Center());
    return byVertex.Best;
}

Point FitPointToConvexPolygon(Point point, Polygon polygon) {
    if (IsPointInsideConvexPolygon(point, polygon, 0))
        return point;

    Nearest<Point> nearest;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const CustomLineSegment edge = Edge(polygon, i);
        const Point along = Direction(edge);
        if (along == Point())
            continue;
        // Where the point falls when dropped straight onto the edge. For (0, 0) to (10, 0), the
        // point (13, 4) gives 1.3 and is held at the end, (10, 0).
        const double fraction = GetDotProduct(point - edge.Start, along) / GetDotProduct(along, along);
        const Point candidate = fraction >= 1 ? edge.End : PointAt(edge, std::max(fraction, 0.0));
        nearest.Offer(candidate, point, candidate);
    }
    // With no usable edge, the point stays where it is.
    return nearest.Best.value_or(point);
}

// The turn in degrees that lays the line along positive X, hence the minus sign: (0, 0) to (1, 1)
// gives -45. Points that nearly coincide have no direction.
std::optional<double> ComputeRotationToPositiveHorizontal(Point start, Point end) {
    constexpr double epsilon = 1e-7;
    const double dx = double{end.X} - start.X;
    const double dy = double{end.Y} - start.Y;
    if (std::abs(dx) <= epsilon && std::abs(dy) <= epsilon)
        return std::nullopt;
    return std::atan2(dy, dx) * (-180 / std::numbers::pi);
}

// Here a line may point either way, so half a turn is added or taken off to land above -90 and up
// to 90: 135 becomes -45, and -90 becomes 90.
std::optional<double> ComputeRotationToHorizontal(Point start, Point end) {
    auto rotation = ComputeRotationToPositiveHorizontal(start, end);
    if (rotation && *rotation <= -90)
        *rotation += 180;
    else if (rotation && *rotation > 90)
        *rotation -= 180;
    return rotation;
}

} // namespace Vistaloom::MathHelperGeometry
