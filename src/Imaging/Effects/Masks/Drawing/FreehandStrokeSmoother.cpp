/*
 * Compacts a growing stroke inside the figure itself: finished segments build up at the front of
 * the stroke and the raw ones wait behind them. Begin fixes where the stroke starts, Update is
 * called as segments are appended, and Finish turns the remaining raw ones into the last segment.
 * All three share the anchor, the last point that fitted the chord and the scan position, so
 * between calls the segments of the stroke must change only by appending. Emit does each
 * replacement and then gives handles to the node before the new segment.
 */
#include "Imaging/Effects/Masks/Drawing/FreehandStrokeSmoother.h"

#include "Foundation/MathHelperCore.h"
#include "Imaging/Effects/Masks/Drawing/EffectMaskOverlayDrawingMathHelper.h"

namespace Vistaloom {

namespace {

using MathHelperCore::GetDotProduct;
using MathHelperCore::GetVectorNorm;

} // namespace

void FreehandStrokeSmoother::Begin(const CustomDrawBezierFigure& figure, int firstSegment) {
    isActive = true;
    first = std::max(firstSegment, 0);
    outputCount = 0;
    next = first;
    rangeStart = first == 0                             ? figure.Start
                 : first <= std::ssize(figure.Segments) ? figure.Segments[first - 1].End
                                                        : Vector2{};
    anchor = rangeStart;
    // Provisional when the stroke has no segment yet; Update sets it again before it looks at the
    // first one.
    kept = first < std::ssize(figure.Segments) ? figure.Segments[first].End : rangeStart;
}

void FreehandStrokeSmoother::Update(CustomDrawBezierFigure& figure, double amount, double toViewScale) {
    if (!isActive)
        return;
    auto& segments = figure.Segments;
    const double scale = toViewScale > 0 ? toViewScale : 1;
    if (next == first && next < std::ssize(segments))
        kept = segments[next].End;
    for (; next < std::ssize(segments); ++next) {
        const Vector2 end = segments[next].End;
        const Vector2 chord = end - anchor;
        const double chordLength = GetVectorNorm(chord);
        if (chordLength < 0.0001)
            continue;
        const Vector2 along = chord / chordLength;
        // Each finished segment takes one place, so the raw points of the present chord start
        // right after them.
        const int anchorIndex = first + outputCount;
        for (int k = anchorIndex; k < next; ++k) {
            const Vector2 offset = segments[k].End - anchor;
            if (GetVectorNorm(offset - along * GetDotProduct(offset, along)) * scale > amount) {
                // The raw segments up to the kept point become one; the point at hand starts the next chord.
                Emit(figure, next - 1, BezierCurveNodeType::StraightCorner, amount, toViewScale);
                // Emit has pulled the later segments forward, so the scan must follow. With first
                // 0, nothing finished and next 4, segments 0 to 3 become one, the point at hand
                // moves from 4 to 1, and the loop goes on at 2.
                next = first + outputCount;
                break;
            }
        }
        kept = end;
    }
}

void FreehandStrokeSmoother::Finish(CustomDrawBezierFigure& figure, double amount, double toViewScale) {
    if (!isActive)
        return;
    Update(figure, amount, toViewScale);
    isActive = false;
    const int last = static_cast<int>(figure.Segments.size()) - 1;
    // A stroke of one segment is left alone, as the smoothing of a range leaves it.
    if (outputCount == 0 && last <= first)
        return;
    // With no raw segment left, Emit would insert one that stands for nothing.
    if (last < first + outputCount)
        return;
    // Read before Emit, which erases this segment.
    const auto type = figure.Segments[last].EndNodeType == BezierCurveNodeType::StraightCorner
                          ? BezierCurveNodeType::StraightCorner
                          : BezierCurveNodeType::Corner;
    Emit(figure, last, type, amount, toViewScale);
}

// Replaces the raw segments up to and including lastRaw by one straight segment from the anchor to
// the kept point. A node needs both neighbours for its handles, so each is smoothed one call late
// and the newest end stays without.
void FreehandStrokeSmoother::Emit(CustomDrawBezierFigure& figure, int lastRaw, BezierCurveNodeType type, double amount,
                                  double toViewScale) {
    auto& segments = figure.Segments;
    const int at = first + outputCount;
    segments.erase(segments.begin() + at, segments.begin() + lastRaw + 1);
    segments.insert(segments.begin() + at, {anchor, kept, kept, type});
    ++outputCount;
    if (outputCount >= 2) {
        // Taken only after the erase and insert, which can invalidate references into the vector.
        auto& before = segments[at - 1];
        auto& after = segments[at];
        // With two segments finished, the node before lies outside the stroke or is the figure's
        // start, so the remembered start is used; index at - 2 could be -1.
        const Vector2 previous = outputCount == 2 ? rangeStart : segments[at - 2].End;
        const auto handles = EffectMaskOverlayDrawingMathHelper::AutoSmoothFreehandBezierNode(
            previous, before.End, after.End, amount, toViewScale, &CustomDrawFigure::ArePointsEffectivelyEqual);
        before.Control2 = handles.PreviousControlPoint;
        after.Control1 = handles.NextControlPoint;
        before.EndNodeType = CustomDrawFigure::ArePointsEffectivelyEqual(handles.PreviousControlPoint, before.End) &&
                                     CustomDrawFigure::ArePointsEffectivelyEqual(handles.NextControlPoint, before.End)
                                 ? BezierCurveNodeType::StraightCorner
                                 : BezierCurveNodeType::Smooth;
    }
    anchor = kept;
}

} // namespace Vistaloom
