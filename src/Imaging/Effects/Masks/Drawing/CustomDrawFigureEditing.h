// Edits of drawn figures as the mask tools' path editing makes them: moving nodes, handles, rectangle corners and
// ellipse axes, deleting and inserting Bezier nodes, retyping them and turning shapes into curves. Plain data in image
// pixels; `toViewScale` and the marker radius say how long handles look on the screen.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"

#include <optional>
#include <vector>

namespace Vistaloom::CustomDrawFigureEditing {

/// A Bezier figure's nodes are numbered from -1, the start node; node i >= 0 ends segment i. A closed figure has no
/// node of its own for the end of its last segment: node -1 stands for both.
struct BezierNode {
    int PointIndex = -1;
    Vector2 Point;
    /// The segment that ends on the node, and the one that starts from it.
    std::optional<int> IncomingSegment;
    std::optional<int> OutgoingSegment;
    BezierCurveNodeType Type = BezierCurveNodeType::StraightCorner;
    /// The handles; the node itself on a side without a segment.
    Vector2 IncomingHandle;
    Vector2 OutgoingHandle;
    /// The neighbouring nodes, as the handle rules see them.
    Vector2 PreviousNode;
    Vector2 NextNode;
    /// Node -1 of a closed figure.
    bool IsDualStartEndNode = false;
};

/// The indices of the nodes that can be edited: -1 up to the last.
int GetLastBezierNodeIndex(const CustomDrawBezierFigure& figure);
std::optional<BezierNode> GetBezierNode(const CustomDrawBezierFigure& figure, int pointIndex);

/// The points that path editing shows for a figure, in order: Bezier nodes from -1, the four rectangle corners from the
/// top left clockwise, or an ellipse's centre and two axis ends.
std::vector<Vector2> GetEditPoints(const CustomDrawFigure& figure);

enum class BezierHandleSide { Incoming, Outgoing };

/// Moves a node with both its handles. With `clipToImage`, a node that lies on the image stays on it; the movement
/// that was made is returned.
Vector2 MoveBezierNode(CustomDrawBezierFigure& figure, int pointIndex, Vector2 delta, bool clipToImage, Size imageSize);
/// Moves one handle; the other follows the node's type (opposite for smooth, mirrored for symmetric). A straight
/// corner has no handles to move.
void MoveBezierHandle(CustomDrawBezierFigure& figure, int pointIndex, BezierHandleSide side, Vector2 delta);
/// Puts a handle exactly on its node, which takes that side's handle away.
void SetBezierHandleOnNode(CustomDrawBezierFigure& figure, int pointIndex, BezierHandleSide side);
/// Corner 0 is the top left, then clockwise. The rectangle never flips: an edge that would pass the opposite one stops
/// there.
Rect MoveRectangleCorner(Rect rectangle, int corner, Vector2 delta, bool clipToImage, Size imageSize);
/// Point 0 moves the ellipse; points 1 and 2 turn it and set that radius.
void MoveEllipsePoint(CustomDrawEllipseFigure& ellipse, int point, Vector2 delta, bool clipToImage, Size imageSize);

/// Whether deleting a node takes the whole figure: a Bezier figure of one segment, or a closed one of two.
bool DoesDeletingNodeRemoveFigure(const CustomDrawBezierFigure& figure);
/// Removes a node; the merged segment keeps the outer handles. False when the index is no node.
bool DeleteBezierNode(CustomDrawBezierFigure& figure, int pointIndex);
/// Inserts a node halfway along the segment before or after a node; the index of the new node, if one was made.
std::optional<int> InsertBezierNode(CustomDrawBezierFigure& figure, int pointIndex, bool after, float toViewScale,
                                    double controlPointRadius);
/// A selected point index after a node was inserted at `insertedIndex` into a figure that now has `segmentCount`
/// segments.
int PointIndexAfterInsert(int pointIndex, int insertedIndex, int segmentCount, bool isClosed);
/// Gives a node a new type and handles to suit it: none, the same, or along the tangent between its neighbours, at
/// least 2 and, where they were short, up to 8 marker radii long on the screen.
void SetBezierNodeType(CustomDrawBezierFigure& figure, int pointIndex, BezierCurveNodeType type, float toViewScale,
                       double controlPointRadius);

/// An open path of three straight segments around the corners; the closing side is the figure's own closing line.
CustomDrawBezierFigure ConvertRectangleToCurve(Rect rectangle);
/// A closed path of four smooth segments.
CustomDrawBezierFigure ConvertEllipseToCurve(const CustomDrawEllipseFigure& ellipse);

} // namespace Vistaloom::CustomDrawFigureEditing
