/*
 * Edits figures in place, or builds new ones from rectangles and ellipses. The Bezier edits first
 * call GetBezierNode, which turns a node index into a snapshot of the node's segments, handles and
 * neighbours, and then write to the segments it names; the snapshot does not follow those writes.
 * A node's two handles lie in two different segments, so one edit often touches both. A closed
 * figure holds its start node twice, in `Start` and in the last segment's `End`, and the edits
 * change both together, since the figure counts as closed only while they match.
 */
#include "Imaging/Effects/Masks/Drawing/CustomDrawFigureEditing.h"

#include "Foundation/MathHelperCore.h"
#include "Imaging/Effects/Masks/Drawing/EffectMaskOverlayDrawingMathHelper.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom::CustomDrawFigureEditing {

namespace {

using MathHelperCore::GetDotProduct;
using MathHelperCore::GetVectorNorm;
using Type = BezierCurveNodeType;

// In image pixels: on an image 100 wide, a point at 100.00005 still counts as inside.
constexpr double insideImageTolerance = 0.0001;

// Asked of a point's old position before clipping, so that a point already off the image can be
// moved freely.
bool IsInsideImage(Vector2 point, Size imageSize) {
    return point.X >= -insideImageTolerance && point.X <= imageSize.Width + insideImageTolerance &&
           point.Y >= -insideImageTolerance && point.Y <= imageSize.Height + insideImageTolerance;
}

Vector2 ClampToImage(Vector2 point, Size imageSize) {
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs bounds in
    // order.
    return {std::clamp(point.X, 0.0F, std::max(imageSize.Width, 0.0F)),
            std::clamp(point.Y, 0.0F, std::max(imageSize.Height, 0.0F))};
}

// A vector of length 0 has no direction; the X axis stands in, which also avoids dividing by 0.
Vector2 DirectionOrXAxis(Vector2 vector) {
    const double length = GetVectorNorm(vector);
    return length > 0 ? vector / length : Vector2{1, 0};
}

Vector2 Rotated(Vector2 vector, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    return {vector.X * cosine - vector.Y * sine, vector.X * sine + vector.Y * cosine};
}

} // namespace

int GetLastBezierNodeIndex(const CustomDrawBezierFigure& figure) {
    const int count = static_cast<int>(figure.Segments.size());
    // The last segment of a closed figure ends on node -1, so it adds no node: four segments give
    // nodes -1 to 2 when closed and -1 to 3 when open. Without segments only node -1 is left.
    return figure.IsFinalSegmentClosing() ? count - 2 : count - 1;
}

std::optional<BezierNode> GetBezierNode(const CustomDrawBezierFigure& figure, int pointIndex) {
    const auto& segments = figure.Segments;
    const int count = static_cast<int>(segments.size());
    if (pointIndex < -1 || pointIndex > GetLastBezierNodeIndex(figure))
        return std::nullopt;
    const bool closed = figure.IsFinalSegmentClosing();
    BezierNode node;
    node.PointIndex = pointIndex;
    node.IsDualStartEndNode = pointIndex == -1 && closed;
    node.Point = pointIndex == -1 ? figure.Start : segments[pointIndex].End;
    // The start node of a closed figure is entered by the last segment. For an open one this stays
    // -1, which the range check below turns into no incoming segment.
    const int incoming = node.IsDualStartEndNode ? count - 1 : pointIndex;
    if (incoming >= 0 && incoming < count)
        node.IncomingSegment = incoming;
    // The last node of an open figure fails this test and has no outgoing segment; the last node
    // of a closed one leads into the closing segment.
    if (pointIndex <= count - 2)
        node.OutgoingSegment = pointIndex + 1;
    // Where a segment ends on the node, its type wins, so `StartNodeType` is not read here for a
    // closed figure.
    node.Type = node.IncomingSegment ? segments[incoming].EndNodeType : figure.StartNodeType;
    node.IncomingHandle = node.IncomingSegment ? segments[incoming].Control2 : node.Point;
    node.OutgoingHandle = node.OutgoingSegment ? segments[pointIndex + 1].Control1 : node.Point;
    // At the start of an open path the previous node is the start itself, while at its end the
    // next node is the start, where the closing line would lead.
    node.PreviousNode = incoming - 1 >= 0 ? segments[incoming - 1].End : figure.Start;
    node.NextNode = pointIndex + 1 < count ? segments[pointIndex + 1].End : figure.Start;
    return node;
}

// For rectangles and ellipses the position in the result is the index that MoveRectangleCorner and
// MoveEllipsePoint take. For Bezier figures it is the node index plus 1. Other figures give an
// empty list.
std::vector<Vector2> GetEditPoints(const CustomDrawFigure& figure) {
    if (const auto* bezier = dynamic_cast<const CustomDrawBezierFigure*>(&figure)) {
        std::vector<Vector2> points;
        for (int i = -1; i <= GetLastBezierNodeIndex(*bezier); ++i)
            points.push_back(i == -1 ? bezier->Start : bezier->Segments[i].End);
        return points;
    }
    if (const auto* rectangle = dynamic_cast<const CustomDrawRectangleFigure*>(&figure)) {
        const auto corners = MathHelperCore::GetRectCorners(rectangle->Rectangle);
        return {corners.begin(), corners.end()};
    }
    if (const auto* ellipse = dynamic_cast<const CustomDrawEllipseFigure*>(&figure))
        return {ellipse->Center, ellipse->Axis1End(), ellipse->Axis2End()};
    return {};
}

Vector2 MoveBezierNode(CustomDrawBezierFigure& figure, int pointIndex, Vector2 delta, bool clipToImage,
                       Size imageSize) {
    const auto node = GetBezierNode(figure, pointIndex);
    if (!node)
        return {};
    // Shortens the movement itself, so that the node and its handles all shift alike: a node at X
    // 95 on an image 100 wide, moved by 10, goes 5. Only the node is held on the image; its
    // handles may leave it.
    if (clipToImage && IsInsideImage(node->Point, imageSize))
        delta = ClampToImage(node->Point + delta, imageSize) - node->Point;
    auto& segments = figure.Segments;
    if (node->IncomingSegment) {
        segments[*node->IncomingSegment].Control2 = segments[*node->IncomingSegment].Control2 + delta;
        segments[*node->IncomingSegment].End = segments[*node->IncomingSegment].End + delta;
    }
    if (node->OutgoingSegment)
        segments[*node->OutgoingSegment].Control1 = segments[*node->OutgoingSegment].Control1 + delta;
    // The closed figure's last `End` was moved above as the incoming segment, so moving `Start` by
    // the same amount keeps the path closed.
    if (pointIndex == -1)
        figure.Start = figure.Start + delta;
    return delta;
}

void MoveBezierHandle(CustomDrawBezierFigure& figure, int pointIndex, BezierHandleSide side, Vector2 delta) {
    const auto node = GetBezierNode(figure, pointIndex);
    if (!node || node->Type == Type::StraightCorner)
        return;
    const bool incoming = side == BezierHandleSide::Incoming;
    const auto moved = incoming ? node->IncomingSegment : node->OutgoingSegment;
    if (!moved)
        return;
    auto& segments = figure.Segments;
    Vector2& handle = incoming ? segments[*moved].Control2 : segments[*moved].Control1;
    handle = handle + delta;
    // At either end of an open path there is no opposite handle to adjust. For a corner node, the
    // code below leaves the opposite handle alone.
    const auto other = incoming ? node->OutgoingSegment : node->IncomingSegment;
    if (!other)
        return;
    Vector2& opposite = incoming ? segments[*other].Control1 : segments[*other].Control2;
    const Vector2 n = node->Point;
    if (node->Type == Type::Symmetric) {
        // With the node at (10, 10) and the handle at (7, 12), the opposite one goes to (13, 8).
        opposite = n * 2 - handle;
    } else if (node->Type == Type::Smooth) {
        const double handleLength = GetVectorNorm(n - handle);
        const double oppositeLength = GetVectorNorm(opposite - n);
        // The opposite handle turns but keeps its length: with the node at (0, 0), a handle at
        // (-3, -4) and an opposite length of 10, it goes to (6, 8). If either handle lies on the
        // node, there is no direction or no length to keep, and the opposite one stays.
        if (handleLength > 0 && oppositeLength > 0)
            opposite = n + (n - handle) * (oppositeLength / handleLength);
    }
}

// The node keeps its type and its other handle. A side without a segment is left alone.
void SetBezierHandleOnNode(CustomDrawBezierFigure& figure, int pointIndex, BezierHandleSide side) {
    const auto node = GetBezierNode(figure, pointIndex);
    if (!node)
        return;
    if (side == BezierHandleSide::Incoming && node->IncomingSegment)
        figure.Segments[*node->IncomingSegment].Control2 = node->Point;
    if (side == BezierHandleSide::Outgoing && node->OutgoingSegment)
        figure.Segments[*node->OutgoingSegment].Control1 = node->Point;
}

Rect MoveRectangleCorner(Rect rectangle, int corner, Vector2 delta, bool clipToImage, Size imageSize) {
    if (corner < 0 || corner > 3)
        return rectangle;
    double left = rectangle.Left();
    double top = rectangle.Top();
    double right = rectangle.Right();
    double bottom = rectangle.Bottom();
    const Vector2 oldCorner = MathHelperCore::GetRectCorners(rectangle)[corner];
    const bool movesLeft = corner == 0 || corner == 3;
    const bool movesTop = corner == 0 || corner == 1;
    (movesLeft ? left : right) += delta.X;
    (movesTop ? top : bottom) += delta.Y;
    // A moved edge stops at the opposite one: with the left edge at 10 and the right at 30, moving
    // the left by 25 gives 35, which is set back to 30 and leaves no width.
    if (left > right)
        (movesLeft ? left : right) = movesLeft ? right : left;
    if (top > bottom)
        (movesTop ? top : bottom) = movesTop ? bottom : top;
    // Clips all four edges, not just the two that moved, so parts of the rectangle that already
    // lay outside are cut off too.
    if (clipToImage && IsInsideImage(oldCorner, imageSize)) {
        left = std::clamp<double>(left, 0, imageSize.Width);
        top = std::clamp<double>(top, 0, imageSize.Height);
        right = std::min<double>(right, imageSize.Width);
        bottom = std::min<double>(bottom, imageSize.Height);
    }
    // Clipping can put the edges out of order: with left -50 and right -10, left becomes 0 while
    // right stays, and the width is held at 0.
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

void MoveEllipsePoint(CustomDrawEllipseFigure& ellipse, int point, Vector2 delta, bool clipToImage, Size imageSize) {
    if (point < 0 || point > 2)
        return;
    const Vector2 old = point == 0 ? ellipse.Center : point == 1 ? ellipse.Axis1End() : ellipse.Axis2End();
    Vector2 moved = old + delta;
    // Only the dragged point is held on the image; the outline of the ellipse may still reach past
    // it.
    if (clipToImage && IsInsideImage(old, imageSize))
        moved = ClampToImage(moved, imageSize);
    if (point == 0)
        ellipse.Center = moved;
    else if (point == 1)
        ellipse.SetAxis1End(moved);
    else
        ellipse.SetAxis2End(moved);
}

// What would be left is no segment, or a single one that starts and ends on the same node.
// DeleteBezierNode does not ask this itself, so the decision lies with its caller.
bool DoesDeletingNodeRemoveFigure(const CustomDrawBezierFigure& figure) {
    return figure.Segments.size() <= 1 || (figure.IsFinalSegmentClosing() && figure.Segments.size() <= 2);
}

bool DeleteBezierNode(CustomDrawBezierFigure& figure, int pointIndex) {
    if (!GetBezierNode(figure, pointIndex))
        return false;
    auto& segments = figure.Segments;
    const int count = static_cast<int>(segments.size());
    if (pointIndex >= 0) {
        // The next segment now starts at the node before the deleted one, so it takes over that
        // node's handle. The last node of an open path has no next segment and simply goes with
        // its own.
        if (pointIndex < count - 1)
            segments[pointIndex + 1].Control1 = segments[pointIndex].Control1;
        segments.erase(segments.begin() + pointIndex);
        return true;
    }
    // A copy, since the segment is erased below while its end becomes the new start.
    const CustomDrawBezierSegment first = segments.front();
    if (figure.IsFinalSegmentClosing()) {
        auto& last = segments.back();
        // The closing segment swallows the first one and ends where that ended. With `Start` set
        // to the same point below, the figure stays closed.
        last = {last.Control1, first.Control2, first.End, first.EndNodeType};
        figure.StartNodeType = first.EndNodeType;
    } else {
        // The new start of an open path has lost its incoming handle, so a smooth or symmetric
        // node becomes a plain corner.
        figure.StartNodeType = first.EndNodeType == Type::StraightCorner ? Type::StraightCorner : Type::Corner;
    }
    figure.Start = first.End;
    segments.erase(segments.begin());
    return true;
}

std::optional<int> InsertBezierNode(CustomDrawBezierFigure& figure, int pointIndex, bool after, float toViewScale,
                                    double controlPointRadius) {
    const auto node = GetBezierNode(figure, pointIndex);
    if (!node)
        return std::nullopt;
    auto& segments = figure.Segments;
    int split = 0;
    Vector2 start;
    Type startType{};
    if (!after) {
        if (!node->IncomingSegment)
            return std::nullopt;
        split = *node->IncomingSegment;
        // Segment i starts where segment i - 1 ends, and segment 0 at `Start`; the start node's
        // type is found the same way.
        start = split >= 1 ? segments[split - 1].End : figure.Start;
        startType = split >= 1 ? segments[split - 1].EndNodeType : figure.StartNodeType;
    } else {
        if (!node->OutgoingSegment)
            return std::nullopt;
        split = *node->OutgoingSegment;
        start = node->Point;
        startType = pointIndex >= 0 ? segments[pointIndex].EndNodeType : figure.StartNodeType;
    }
    const auto parts = EffectMaskOverlayDrawingMathHelper::SplitCubicBezierSegment(
        start, startType, segments[split], toViewScale, 0.5F, controlPointRadius);
    segments.erase(segments.begin() + split);
    segments.insert(segments.begin() + split, parts.begin(), parts.end());
    if (parts.size() != 2)
        return std::nullopt;
    // Node i ends segment i, so the first half's index is also the new node's. Splitting segment 2
    // makes node 2, and the old node 2 becomes 3.
    return split;
}

int PointIndexAfterInsert(int pointIndex, int insertedIndex, int segmentCount, bool isClosed) {
    if (pointIndex < insertedIndex)
        return pointIndex;
    ++pointIndex;
    // In a closed figure the end of the last segment is node -1. With 5 segments after the
    // insertion, index 3 moved up to 4 becomes 4 - 5 = -1.
    if (isClosed && pointIndex >= segmentCount - 1)
        pointIndex -= segmentCount;
    return pointIndex;
}

void SetBezierNodeType(CustomDrawBezierFigure& figure, int pointIndex, BezierCurveNodeType type, float toViewScale,
                       double controlPointRadius) {
    const auto node = GetBezierNode(figure, pointIndex);
    if (!node || node->Type == type)
        return;
    const double scale = toViewScale > 0 ? toViewScale : 1;
    // Turns the marker size on the screen into image pixels: a radius of 5 at scale 0.5 covers 10.
    // A scale that is not positive counts as 1.
    const double radius = controlPointRadius / scale;
    const Vector2 n = node->Point;
    Vector2 incoming = node->IncomingHandle;
    Vector2 outgoing = node->OutgoingHandle;

    Vector2 directionIn = n - incoming;
    Vector2 directionOut = outgoing - n;
    // Measured before the directions are replaced below, so that a missing handle counts as length
    // 0 and is lengthened.
    const double lengthIn = GetVectorNorm(directionIn);
    const double lengthOut = GetVectorNorm(directionOut);
    // A handle on its node gives no direction, so the line to the neighbouring node is used
    // instead.
    if (CustomDrawFigure::ArePointsEffectivelyEqual(directionIn, {}))
        directionIn = n - node->PreviousNode;
    if (CustomDrawFigure::ArePointsEffectivelyEqual(directionOut, {}))
        directionOut = node->NextNode - n;
    // Both directions are brought to length 1 first, so a long handle does not outweigh a short
    // one. If they point exactly against each other, the sum is 0 and the X axis is taken.
    const Vector2 tangent = DirectionOrXAxis((DirectionOrXAxis(directionIn) + DirectionOrXAxis(directionOut)) / 2);
    // How far the neighbour lies along the tangent; one on the wrong side gives no room.
    const double roomIn = std::max(0.0, GetDotProduct(n - node->PreviousNode, tangent));
    const double roomOut = std::max(0.0, GetDotProduct(node->NextNode - n, tangent));
    const auto lengthened = [&](double length, double room) {
        // With a radius of 5, lengths from 20 up are kept. A shorter handle gets half the room,
        // within 10 to 40: room 60 gives 30, room 8 gives 10 and room 200 gives 40.
        return length < 4 * radius ? std::max(std::min(8 * radius, room / 2), 2 * radius) : length;
    };

    switch (type) {
    case Type::StraightCorner: incoming = outgoing = n; break;
    case Type::Corner: break;
    case Type::Smooth:
        // Symmetric handles already lie on one line through the node, so only the type changes.
        if (node->Type != Type::Symmetric) {
            incoming = n - tangent * lengthened(lengthIn, roomIn);
            outgoing = n + tangent * lengthened(lengthOut, roomOut);
        }
        break;
    case Type::Symmetric: {
        // Both sides share one length, so when the mean is short, the side with less room decides.
        // With a radius of 5, lengths 6 and 10 and rooms 100 and 30, the mean 8 becomes 15.
        double length = (lengthIn + lengthOut) / 2;
        if (length < 4 * radius)
            length = std::max(std::min({8 * radius, roomIn / 2, roomOut / 2}), 2 * radius);
        outgoing = n + tangent * length;
        incoming = n * 2 - outgoing;
        break;
    }
    }
    // A handle worked out for a side without a segment is dropped here.
    if (node->IncomingSegment) {
        figure.Segments[*node->IncomingSegment].Control2 = incoming;
        figure.Segments[*node->IncomingSegment].EndNodeType = type;
    }
    if (node->OutgoingSegment)
        figure.Segments[*node->OutgoingSegment].Control1 = outgoing;
    // A closed figure stores the type twice: GetBezierNode reads it from the last segment, but
    // InsertBezierNode reads this field when it splits the first one.
    if (pointIndex == -1)
        figure.StartNodeType = type;
}

CustomDrawBezierFigure ConvertRectangleToCurve(Rect rectangle) {
    const auto corners = MathHelperCore::GetRectCorners(rectangle);
    CustomDrawBezierFigure figure;
    figure.Start = corners[0];
    // Each handle lies on its own node, which makes the segments straight.
    for (int i = 1; i < 4; ++i)
        figure.Segments.push_back({corners[i - 1], corners[i], corners[i], Type::StraightCorner});
    return figure;
}

CustomDrawBezierFigure ConvertEllipseToCurve(const CustomDrawEllipseFigure& ellipse) {
    // The handle length as a share of the semi-axis it runs along: with `RadiusX` 100, the handles
    // at the ends of the second axis are about 54.9 long.
    constexpr float k = 0.54858375F;
    const double rx = ellipse.RadiusX;
    const double ry = ellipse.RadiusY;
    // Places a point given in the ellipse's own axes: turned first, then moved to the centre.
    const auto at = [&](double x, double y) { return ellipse.Center + Rotated({x, y}, ellipse.Rotation); };
    CustomDrawBezierFigure figure;
    figure.Start = at(rx, 0);
    figure.StartNodeType = Type::Smooth;
    // The last segment ends on the same expression as `Start`, so the two match exactly and the
    // path counts as closed. At each node the two handles lie on one line, as the smooth type
    // requires.
    figure.Segments = {
        {at(rx, k * ry), at(k * rx, ry), at(0, ry), Type::Smooth},
        {at(-k * rx, ry), at(-rx, k * ry), at(-rx, 0), Type::Smooth},
        {at(-rx, -k * ry), at(-k * rx, -ry), at(0, -ry), Type::Smooth},
        {at(k * rx, -ry), at(rx, -k * ry), at(rx, 0), Type::Smooth},
    };
    return figure;
}

} // namespace Vistaloom::CustomDrawFigureEditing
