// Points and upright rectangles against a convex polygon, such as the outline of a rotated image. Pure functions.
// A polygon's vertices may run either way round. Corners are numbered as by MathHelperCore::GetRectCorners.
#pragma once

#include "Platform/Geometry.h"

#include <optional>
#include <span>
#include <vector>

namespace Vistaloom {

/// Also stands for the whole line, on which the fraction 0 is Start and 1 is End.
struct CustomLineSegment {
    Point Start;
    Point End;
};

enum class FitRectMethod { PreserveRatio = 0, AdjustWidth = 1, AdjustHeight = 2 };

namespace MathHelperGeometry {

using Polygon = std::span<const Point>;

inline constexpr double IntersectLinesEpsilon = 1e-6;

/// The fractions along the first line (X) and the second (Y) at which they cross; nothing for parallel lines.
std::optional<Point> IntersectLinesFraction(CustomLineSegment first, CustomLineSegment second);
/// The fractions of the two points, one on each line, that lie exactly `vector` apart.
std::optional<Point> FitVectorBetweenLinesFraction(CustomLineSegment first, CustomLineSegment second, Point vector);
/// In the order of the edges. Crossings within `tolerance` (a distance) of each other count once.
std::vector<double> IntersectLineWithPolygonFractions(CustomLineSegment line, Polygon polygon, double tolerance);

Rect GetConvexPolygonBounds(Polygon polygon);
// Here `tolerance` is the margin demanded, as a fraction of the line's or edge's length; a negative one is lenient.
std::optional<bool> IsPointToRightOfLine(Point point, CustomLineSegment line, double tolerance);
bool IsPointInsideConvexPolygon(Point point, Polygon polygon, double tolerance);
bool IsRectInsideConvexPolygon(Rect rect, Polygon polygon, double tolerance);

/// Scales about the anchor, by default the centre, until the rectangle touches the polygon from inside.
std::optional<Rect> FitRectToConvexPolygon(Rect rect, Polygon polygon, std::optional<Point> anchorPoint,
                                           FitRectMethod fitMethod, bool allowEnlarge);
/// Moves one corner as little as possible while the opposite one stays.
std::optional<Rect> FitRectCornerToConvexPolygon(Rect rect, Polygon polygon, int cornerIndex, bool allowEnlarge);
/// Wedges the rectangle, at its size, between the two edges that meet at a vertex.
std::optional<Rect> FitRectToConvexPolygonCorner(Rect rect, Polygon polygon, int vertexIndex);
/// Moves the rectangle, at its size, into the polygon.
std::optional<Rect> MoveRectToFitConvexPolygon(Rect rect, Polygon polygon);
/// The point itself when it is inside, and otherwise the nearest point of the outline.
Point FitPointToConvexPolygon(Point point, Polygon polygon);

/// The degrees that turn a drawn line to point right; nothing for a line without length.
std::optional<double> ComputeRotationToPositiveHorizontal(Point start, Point end);
/// The smaller turn, in (-90, 90], that makes it level.
std::optional<double> ComputeRotationToHorizontal(Point start, Point end);

} // namespace MathHelperGeometry
} // namespace Vistaloom
