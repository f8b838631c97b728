// Simplifies and smooths a freehand stroke while it is drawn, as SmoothFigureFreehandSegments would at its end: each
// new point is checked against the chord from the last node only, and a node's handles are set as soon as the node
// after it is known. So a pointer move costs the points since the last node, however long the stroke.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"

namespace Vistaloom {

class FreehandStrokeSmoother {
public:
    /// The stroke's straight segments start at `firstSegment` of the figure; those before it stay as they are.
    void Begin(const CustomDrawBezierFigure& figure, int firstSegment);
    bool IsActive() const { return isActive; }
    /// Takes in the segments appended since the last call. `amount` is in view pixels.
    void Update(CustomDrawBezierFigure& figure, double amount, double toViewScale);
    /// Ends the stroke with its last segment. The figure then holds what SmoothFigureFreehandSegments gives for the
    /// whole stroke at once.
    void Finish(CustomDrawBezierFigure& figure, double amount, double toViewScale);

private:
    void Emit(CustomDrawBezierFigure& figure, int lastRaw, BezierCurveNodeType type, double amount, double toViewScale);

    bool isActive = false;
    int first = 0;
    /// Segments [first, first + outputCount) are done; the raw ones follow from there.
    int outputCount = 0;
    /// The first raw segment that Update has not looked at.
    int next = 0;
    Vector2 rangeStart, anchor, kept;
};

} // namespace Vistaloom
