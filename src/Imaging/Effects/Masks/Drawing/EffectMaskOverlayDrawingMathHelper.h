// The maths of the mask drawing tools: cubic segments, handles for freehand nodes and the simplification of a freehand
// stroke into a short smooth path. Points are image pixels; `toViewScale` turns an image distance into view pixels, so
// that tolerances are judged as the user sees them (0 or less counts as 1). Pure, apart from the figure that
// SmoothFigureFreehandSegments rewrites.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"

#include <cstdint>
#include <vector>

namespace Vistaloom::EffectMaskOverlayDrawingMathHelper {

struct AutoSmoothBezierNodeResult {
    /// The handle on the incoming side of the node.
    Vector2 PreviousControlPoint;
    /// The handle on the outgoing side.
    Vector2 NextControlPoint;

    bool operator==(const AutoSmoothBezierNodeResult&) const = default;
};

using PointEqualityTest = bool (*)(Vector2, Vector2);

/// `tGiven` is clamped to [0, 1].
Vector2 EvaluateCubicBezierSegment(Vector2 start, Vector2 control1, Vector2 control2, Vector2 end, float tGiven);
Vector2 EvaluateCubicBezierSegmentDerivative(Vector2 start, Vector2 control1, Vector2 control2, Vector2 end,
                                             float tGiven);

/// Inserts a node at `t` without moving the outer handles: the two halves, or the segment alone when `t` is not inside
/// (0, 1). The new node's handles lie along the tangent, 2 to 8 marker radii long in view terms and at most half the
/// way to either neighbour; the node is a straight corner or symmetric when both neighbours are, else smooth.
std::vector<CustomDrawBezierSegment> SplitCubicBezierSegment(Vector2 start, BezierCurveNodeType startNodeType,
                                                             const CustomDrawBezierSegment& segment, float toViewScale,
                                                             float t, double typicalVisualControlPointRadius);

/// Handles along the node's tangent, longer the sharper the turn and the larger `amount` (view pixels). None where the
/// path runs straight on or they would not reach a view pixel. A handle that the test finds on the node is put
/// exactly on it.
AutoSmoothBezierNodeResult AutoSmoothFreehandBezierNode(Vector2 previousPoint, Vector2 centerPoint, Vector2 nextPoint,
                                                        double amount, double toViewScale,
                                                        PointEqualityTest arePointsEffectivelyEqualTest = nullptr);

/// Replaces the straight segments `startIndex` to `endIndex` (inclusive) of a freehand stroke by fewer ones whose nodes
/// stay within `amount` view pixels of the stroke, then gives the inner nodes smooth handles. The node before the
/// range and its handle are not touched, so a stroke can be simplified piece by piece while it is drawn.
void SmoothFigureFreehandSegments(CustomDrawBezierFigure* figure, std::int32_t startIndex, std::int32_t endIndex,
                                  double amount, double toViewScale);

} // namespace Vistaloom::EffectMaskOverlayDrawingMathHelper
