/*
 * Turns pointer and key input into the figures of a mask selection and lets their nodes be edited
 * afterwards. Finished figures collect in drawFigures, while a curve or freehand outline grows in
 * drawBezierSegments until EndDrawFigure closes it and moves it over. Figures are kept in image
 * coordinates; handles and click distances are in view units, so the handles must be rebuilt
 * whenever a figure, the sub-tool or the layout changes. With the path editing sub-tool a press
 * goes to a handle, whose key says which figure and point to move. UpdateDrawSelectionDraw and
 * DrawCurrentSelectionDraw end most changes: they check the selected node, rebuild the handles and
 * ask for a repaint. TakeSelection hands out copies and empties the controller.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayDrawingController.h"

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigureEditing.h"
#include "Imaging/Effects/Masks/Drawing/CustomDrawFigurePath.h"
#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Vistaloom {

namespace {

using SubTool = EffectMaskOverlayDrawSubTool;
using NodeType = BezierCurveNodeType;
namespace Editing = CustomDrawFigureEditing;

bool Equal(Vector2 a, Vector2 b) {
    return CustomDrawFigure::ArePointsEffectivelyEqual(a, b);
}

// Checks the axes separately, so the area is a square and its border counts: with a distance of 4,
// an offset of (4, 4) is within, although the points are about 5.7 apart.
bool Within(Vector2 a, Vector2 b, double distance) {
    return std::abs(double{a.X} - b.X) <= distance && std::abs(double{a.Y} - b.Y) <= distance;
}

Vector2 PositionOf(const QMouseEvent& event) {
    return {event.position().x(), event.position().y()};
}

// The closing segment ends on the start node, where two sides drawn at different times meet. Only
// a straight start stays straight; a Smooth one becomes Corner, because nothing lines up the two
// handles there.
NodeType ClosingNodeType(NodeType startType) {
    return startType != NodeType::StraightCorner ? NodeType::Corner : NodeType::StraightCorner;
}

} // namespace

EffectMaskOverlayDrawingController::EffectMaskOverlayDrawingController(
    EffectMaskOverlayDrawingViewModel& viewModel, IEffectMaskOverlayMediaLayoutController& layout,
    const EffectMaskOverlayCommonPathStylesCache& styles, QObject* parent)
    : EffectMaskOverlayToolController(parent), viewModel(viewModel), layout(layout), styles(styles) {
    // A change of sub-tool does not end the figure in progress, so an outline begun with one tool
    // can be continued with another. Only the handles and the selection state are brought up to
    // date.
    connect(&viewModel, &EffectMaskOverlayDrawingViewModel::SubToolSelected, this,
            [this] { UpdateDrawSelectionDraw(); });
    connect(&viewModel, &EffectMaskOverlayDrawingViewModel::BezierCurveNodeTypeSelected, this,
            &EffectMaskOverlayDrawingController::OnBezierCurveNodeTypeSelected);
    connect(&viewModel, &EffectMaskOverlayDrawingViewModel::PathEditNodeActionInvoked, this,
            &EffectMaskOverlayDrawingController::OnPathEditNodeActionInvoked);
    connect(&viewModel, &EffectMaskOverlayDrawingViewModel::ShapeEditActionInvoked, this,
            &EffectMaskOverlayDrawingController::OnShapeEditActionInvoked);
    // Handle positions are stored in view units and go stale when the image is zoomed or moved.
    // The check comes first because UpdateDrawSelectionDraw clears the drawing when the tool is
    // off.
    connect(&layout, &IEffectMaskOverlayMediaLayoutController::LayoutUpdated, this, [this] {
        if (IsEnabled())
            UpdateDrawSelectionDraw();
    });
}

// Input.

bool EffectMaskOverlayDrawingController::MousePress(QMouseEvent& event) {
    // The time stamp goes along because PointerPressed finds double clicks itself, from the time
    // and place of the last press.
    return PointerPressed(PositionOf(event), event.button(), static_cast<std::int64_t>(event.timestamp()));
}

bool EffectMaskOverlayDrawingController::MouseMove(QMouseEvent& event) {
    return PointerMoved(PositionOf(event));
}

bool EffectMaskOverlayDrawingController::MouseRelease(QMouseEvent& event) {
    // Another button let go during a left drag must not finish the figure.
    if (event.button() != Qt::LeftButton)
        return false;
    return PointerReleased(PositionOf(event), false);
}

void EffectMaskOverlayDrawingController::PointerCanceled() {
    // The point is only a placeholder: with isCanceled set, neither release path uses it for
    // geometry, so a zero point does no harm when the pointer has not been seen yet.
    PointerReleased(drawCurrentViewPoint.value_or(Vector2{}), true);
}

bool EffectMaskOverlayDrawingController::KeyPress(QKeyEvent& event) {
    // The keypad modifier is not in the mask, so Enter on the keypad still works.
    if (!IsEnabled() || (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)))
        return false;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return HandleEnterKeyPressed();
    if (event.key() == Qt::Key_Delete)
        return HandleDeleteKeyPressed();
    return false;
}

// Starts a press in view units. Path editing tries the handles first; the other sub-tools remember
// the press and leave most of the work to PointerMoved and PointerReleased. Only the freehand tool
// adds a segment already here.
bool EffectMaskOverlayDrawingController::PointerPressed(Vector2 viewPoint, Qt::MouseButton button,
                                                        std::int64_t timeMs) {
    if (!IsEnabled() || button != Qt::LeftButton)
        return false;
    if (IsSubTool(SubTool::EditPath)) {
        if (PathEditNodePressed(viewPoint))
            return true;
        // A press beside the nodes is a tap on the drawing area once released.
        drawLastPressedViewPoint = viewPoint;
        drawPointerPressed = true;
        RebuildHandles();
        return true;
    }

    // A second press soon after the first and close to it ends the figure. It adds no node, as the
    // first click has placed one, and returns before drawPointerPressed is set, so the release
    // that follows adds nothing either.
    if (drawLastPressedTime && timeMs - *drawLastPressedTime < drawDoubleClickTimeThreshold &&
        drawLastPressedViewPoint && Within(viewPoint, *drawLastPressedViewPoint, drawDoubleClickDistanceThreshold)) {
        drawLastPressedTime.reset();
        EndDrawFigure();
        return true;
    }
    drawLastPressedTime = timeMs;
    drawLastPressedViewPoint = viewPoint;
    drawPointerPressed = true;
    const Vector2 imagePoint = ToImage(viewPoint);
    drawCurrentPoint = imagePoint;
    drawCurrentViewPoint = viewPoint;

    // Shapes need just the corner where the drag starts; the figure itself is made on release.
    if (IsSubTool(SubTool::Rectangle) || IsSubTool(SubTool::Ellipse)) {
        drawStartPoint = imagePoint;
    } else {
        const bool hasSegments = drawBezierSegments && !drawBezierSegments->Segments.empty();
        // IsOnStartNode asks the handles of the last rebuild, so this has to run before
        // RebuildHandles below. Without segments there is no start node to close on.
        endDrawFigureOnRelease = hasSegments && IsOnStartNode(viewPoint);
        // Snaps to the exact start. With a start at (10, 10) and a press at (11, 9) on its handle,
        // the new segment ends at (10, 10), and the figure closes without a gap.
        drawStartPoint = endDrawFigureOnRelease ? drawBezierSegments->Start : imagePoint;
        if (IsSubTool(SubTool::Freehand)) {
            // EndDrawFigure also clears drawStartPoint, so dragging on after this press or letting
            // go adds nothing to a new figure.
            if (endDrawFigureOnRelease) {
                EndDrawFigure();
            } else if (const auto previous = PreviousNode()) {
                // Clicks of the freehand tool draw a polygon.
                if (!drawBezierSegments)
                    drawBezierSegments = std::make_unique<CustomDrawBezierFigure>();
                // The first click left only a remembered point. For clicks at A, B and C, the
                // press at B creates the figure with its start at A and the segment A to B, and
                // the press at C adds B to C.
                if (drawBezierSegments->Segments.empty()) {
                    drawBezierSegments->Start = *previous;
                    drawBezierSegments->StartNodeType = NodeType::StraightCorner;
                }
                // Control points lying on the two ends make the cubic curve a straight line.
                drawBezierSegments->Segments.push_back({*previous, imagePoint, imagePoint, NodeType::StraightCorner});
                if (drawBezierSegments->IsFinalSegmentClosing())
                    EndDrawFigure();
                UpdateDrawSelectionDraw();
            }
        }
        // Segments up to here were drawn by earlier input and must not be smoothed again. With
        // three clicked segments the count is 3, and smoothing of a stroke dragged from this press
        // begins at segment 3.
        freehandSmoothedSegmentsCount = drawBezierSegments ? static_cast<int>(drawBezierSegments->Segments.size()) : 0;
        freehandSmoother = {};
    }
    RebuildHandles();
    return true;
}

// Follows the pointer: it moves a pressed handle, extends a freehand stroke or just refreshes the
// preview. The result tells whether the move belonged to a press.
bool EffectMaskOverlayDrawingController::PointerMoved(Vector2 viewPoint) {
    if (!IsEnabled())
        return false;
    drawCurrentViewPoint = viewPoint;
    drawCurrentPoint = ToImage(viewPoint);
    const bool hoverChanged = handles.UpdateHover(viewPoint);

    // A pressed handle takes the whole move, so that no drawing code runs during a node drag.
    if (handles.PressedKey()) {
        PathEditNodeMoved(viewPoint);
        return true;
    }
    if (IsSubTool(SubTool::Freehand) && drawPointerPressed) {
        // The stroke goes on from the last segment's end; the first segment of a figure starts at
        // the press point. After a press that closed the figure both are empty, and nothing is
        // drawn.
        const auto previous = drawBezierSegments && !drawBezierSegments->Segments.empty()
                                  ? std::optional(drawBezierSegments->Segments.back().End)
                                  : drawStartPoint;
        // One step per view pixel, whatever the zoom.
        const double step = freehandDrawMoveThreshold / ViewScale();
        // Moving far enough on one axis is sufficient. With a threshold of 1 and a view scale of
        // 2, the step is 0.5 image pixels, so a move of (0.5, 0) adds a segment and one of (0.4,
        // 0.4) waits for more.
        if (previous && (std::abs(double{previous->X} - drawCurrentPoint->X) >= step ||
                         std::abs(double{previous->Y} - drawCurrentPoint->Y) >= step)) {
            if (!drawBezierSegments)
                drawBezierSegments = std::make_unique<CustomDrawBezierFigure>();
            if (drawBezierSegments->Segments.empty()) {
                drawBezierSegments->Start = *previous;
                drawBezierSegments->StartNodeType = NodeType::StraightCorner;
            }
            drawBezierSegments->Segments.push_back(
                {*previous, *drawCurrentPoint, *drawCurrentPoint, NodeType::StraightCorner});
            // The stroke has come back to its start. Smoothing has to finish first, because
            // EndDrawFigure moves the figure away and resets the smoother.
            if (drawBezierSegments->IsFinalSegmentClosing()) {
                SmoothFreehandSegments(true);
                EndDrawFigure();
            } else {
                SmoothFreehandSegments(false);
            }
            UpdateDrawSelectionDraw();
            return true;
        }
    }
    // The drawing tools show a preview that follows the pointer, so they repaint on every move.
    // Path editing repaints only for a press or when the hovered handle changes.
    if (drawPointerPressed || hoverChanged || !IsSubTool(SubTool::EditPath)) {
        RebuildHandles();
        Q_EMIT DrawingVisualInvalidated();
    }
    return drawPointerPressed;
}

// Ends a press. A handle press goes to PathEditNodeReleased; otherwise the release can drop the
// node selection and complete a shape, a curve segment or a stroke. A canceled release adds no
// figure or segment.
bool EffectMaskOverlayDrawingController::PointerReleased(Vector2 viewPoint, bool isCanceled) {
    if (handles.PressedKey()) {
        PathEditNodeReleased(viewPoint, isCanceled);
        return true;
    }
    // The signals sent further down reach other objects. Should one of them lead back here, the
    // release is not handled twice.
    if (isHandlingRelease)
        return false;
    isHandlingRelease = true;
    const bool wasPressed = drawPointerPressed;
    // There was no press on the drawing area, or the tool was switched off during it. Only the
    // press state is dropped, and the caller learns whether there had been a press.
    if (!drawPointerPressed || !IsEnabled()) {
        drawPointerPressed = endDrawFigureOnRelease = false;
        drawStartPoint.reset();
        isHandlingRelease = false;
        return wasPressed;
    }
    // Copied before the flag is cleared, since the code below still needs it.
    const bool endOnRelease = endDrawFigureOnRelease;
    drawPointerPressed = endDrawFigureOnRelease = false;
    // A tap beside the nodes drops the node selection, whichever sub-tool is active.
    const bool isTap = !isCanceled && drawLastPressedViewPoint &&
                       Within(viewPoint, *drawLastPressedViewPoint, bezierAddControlPointViewThreshold);
    if (isTap && selectedPathEditNodeIndex) {
        selectedPathEditNodeIndex.reset();
        HandleSelectedPathEditNodeChanged();
    }

    if (!IsSubTool(SubTool::EditPath) && drawStartPoint && !isCanceled) {
        const Vector2 released = ToImage(viewPoint);
        const Vector2 start = *drawStartPoint;
        if (IsSubTool(SubTool::Rectangle) || IsSubTool(SubTool::Ellipse)) {
            // A click without movement makes no shape, which would have no area.
            if (!Equal(start, released)) {
                const Rect bounds = Rect::FromPoints(start, released);
                if (IsSubTool(SubTool::Rectangle)) {
                    drawFigures.push_back(std::make_unique<CustomDrawRectangleFigure>(bounds));
                } else {
                    auto ellipse = std::make_unique<CustomDrawEllipseFigure>();
                    // A drag from (10, 20) to (30, 60) gives bounds 20 wide and 40 high, so the
                    // centre is (20, 40) and the radii are 10 and 20.
                    ellipse->Center = {bounds.X + bounds.Width * 0.5, bounds.Y + bounds.Height * 0.5};
                    ellipse->RadiusX = bounds.Width * 0.5F;
                    ellipse->RadiusY = bounds.Height * 0.5F;
                    drawFigures.push_back(std::move(ellipse));
                }
            }
        } else {
            // A small slip of the hand still counts as a click. The drag end is then set to the
            // press point, so the node gets no handles.
            const bool isClick = drawLastPressedViewPoint &&
                                 Within(viewPoint, *drawLastPressedViewPoint, bezierAddControlPointViewThreshold);
            const Vector2 dragEnd = isClick ? start : released;
            bool endFigure = endOnRelease;
            if (IsSubTool(SubTool::BezierCurve)) {
                // The first click of a curve has no previous node. It only fills
                // previousDrawPressedPoint and previousDrawReleasedPoint below, and the second
                // click makes the first segment from them.
                if (const auto node = PreviousNode()) {
                    if (!drawBezierSegments)
                        drawBezierSegments = std::make_unique<CustomDrawBezierFigure>();
                    auto& figure = *drawBezierSegments;
                    const Vector2 handle = OutgoingHandleOfPreviousNode(*node);
                    if (figure.Segments.empty()) {
                        figure.Start = *node;
                        // A dragged first node has a handle on its outgoing side only, so it is a
                        // Corner and not Smooth; without a drag it is straight.
                        figure.StartNodeType = Equal(*node, handle) ? NodeType::StraightCorner : NodeType::Corner;
                    }
                    // The pointer pulls the outgoing handle, and the incoming one is its mirror
                    // image. Pressed at (100, 100) and released at (120, 100), Control2 is (80,
                    // 100). The next segment mirrors that back to (120, 100), the point of
                    // release.
                    CustomDrawBezierSegment segment{handle, start - (dragEnd - start), start, NodeType::Smooth};
                    segment.EndNodeType = Equal(start, segment.Control2) ? NodeType::StraightCorner : NodeType::Smooth;
                    // The closing segment meets the start node, whose outgoing handle was set
                    // independently. The node is therefore a Corner, unless both sides are
                    // straight.
                    if (figure.WillNewGivenSegmentBeClosing(segment))
                        segment.EndNodeType = segment.EndNodeType == NodeType::StraightCorner &&
                                                      figure.StartNodeType == NodeType::StraightCorner
                                                  ? NodeType::StraightCorner
                                                  : NodeType::Corner;
                    figure.Segments.push_back(segment);
                }
            }
            // Must be stored before EndDrawFigure can run: that resets both points, and without
            // the reset the next figure would be joined to the last node of this one.
            previousDrawPressedPoint = start;
            previousDrawReleasedPoint = dragEnd;
            if (IsSubTool(SubTool::Freehand)) {
                // A stroke let go on the start handle need not hit the start exactly; a straight
                // segment covers the rest of the way. It is added before smoothing finishes, so
                // the smoother sees the complete stroke.
                if (drawBezierSegments && !drawBezierSegments->Segments.empty() && IsOnStartNode(viewPoint)) {
                    auto& figure = *drawBezierSegments;
                    figure.Segments.push_back({figure.Segments.back().End, figure.Start, figure.Start,
                                               ClosingNodeType(figure.StartNodeType)});
                    endFigure = true;
                }
                SmoothFreehandSegments(true);
            }
            if (endFigure || (drawBezierSegments && drawBezierSegments->IsFinalSegmentClosing()))
                EndDrawFigure();
            // Read after the figure may have ended: the count is 0 when drawBezierSegments has
            // been moved away.
            freehandSmoothedSegmentsCount =
                drawBezierSegments ? static_cast<int>(drawBezierSegments->Segments.size()) : 0;
        }
    }
    drawStartPoint.reset();
    UpdateDrawSelectionDraw();
    isHandlingRelease = false;
    return true;
}

// Uses the view model's flag, which also covers finished figures. Enter is then taken even if no
// outline is in progress, and EndDrawFigure merely resets the input state.
bool EffectMaskOverlayDrawingController::HandleEnterKeyPressed() {
    if (!IsEnabled() || !viewModel.HasSelection())
        return false;
    EndDrawFigure();
    return true;
}

bool EffectMaskOverlayDrawingController::HandleDeleteKeyPressed() {
    if (!IsEnabled() || !IsSubTool(SubTool::EditPath))
        return false;
    // An index that no longer fits its figure is ignored. The key counts as used in path editing
    // even when nothing is selected.
    if (selectedPathEditNodeIndex && IsSelectionValid())
        DeletePathEditNode(*selectedPathEditNodeIndex);
    return true;
}

// Figures.

void EffectMaskOverlayDrawingController::EndDrawFigure() {
    // At least two segments are needed before the closing one is added. Clicks on three points
    // give two segments, and the closing one makes a triangle; clicks on two points give one
    // segment, which is dropped.
    if (drawBezierSegments && drawBezierSegments->Segments.size() > 1) {
        auto& figure = *drawBezierSegments;
        if (!figure.IsFinalSegmentClosing()) {
            const auto& last = figure.Segments.back();
            const NodeType type = ClosingNodeType(figure.StartNodeType);
            // A freehand outline closes with a straight line. Elsewhere the line leaves the last
            // node along its mirrored handle: with the end at (50, 50) and Control2 at (40, 50),
            // control1 is (60, 50).
            const Vector2 control1 = IsSubTool(SubTool::Freehand) ? last.End : last.End * 2 - last.Control2;
            figure.Segments.push_back({control1, figure.Start, figure.Start, type});
            // The start and the end of the closing segment are the same node, so both must carry
            // the same type.
            figure.StartNodeType = type;
        }
        // The figure in progress has the index just past the finished ones, and push_back puts it
        // at that very index. A node selected on it therefore stays selected.
        drawFigures.push_back(std::move(drawBezierSegments));
    }
    // A figure of fewer segments is dropped, and a node selected on it with it (see DrawCurrentSelectionDraw).
    drawBezierSegments.reset();
    ResetTransientState();
    UpdateDrawSelectionDraw();
}

// Forgets the input that led to the current figure but leaves the figures alone. It does not touch
// drawPointerPressed, because a figure can end while the button is still down.
void EffectMaskOverlayDrawingController::ResetTransientState() {
    freehandSmoothedSegmentsCount = 0;
    freehandSmoother = {};
    drawStartPoint.reset();
    drawCurrentPoint.reset();
    drawCurrentViewPoint.reset();
    previousDrawPressedPoint.reset();
    previousDrawReleasedPoint.reset();
    drawLastPressedTime.reset();
    drawLastPressedViewPoint.reset();
    endDrawFigureOnRelease = false;
}

// Deep copies that the caller owns. The outline in progress is not among them, which is why
// TakeSelection ends it first.
std::vector<std::unique_ptr<CustomDrawFigure>> EffectMaskOverlayDrawingController::GetDrawFiguresClone() const {
    std::vector<std::unique_ptr<CustomDrawFigure>> clones;
    for (const auto& figure : drawFigures)
        clones.push_back(figure->Clone());
    return clones;
}

// Call this while the tool is enabled. Otherwise EndDrawFigure reaches Clear through
// UpdateDrawSelectionDraw, and the figures are gone before they are copied.
EffectMaskSelection EffectMaskOverlayDrawingController::TakeSelection() {
    EndDrawFigure();
    EffectMaskSelection selection;
    for (auto& figure : GetDrawFiguresClone())
        selection.Figures.push_back(std::move(figure));
    Clear();
    return selection;
}

// Drops the figures, the input state and the node selection. The figures go before
// HandleSelectedPathEditNodeChanged runs, since that rebuilds the handles from whatever figures
// are left.
void EffectMaskOverlayDrawingController::Clear() {
    viewModel.SetHasSelection(false);
    drawBezierSegments.reset();
    drawFigures.clear();
    ResetTransientState();
    drawPointerPressed = false;
    pathEditCurrentImagePoint.reset();
    handles.Clear();
    // The node indices would point into the next figures.
    if (selectedPathEditNodeIndex) {
        selectedPathEditNodeIndex.reset();
        HandleSelectedPathEditNodeChanged();
    }
    Q_EMIT DrawingVisualInvalidated();
}

// A single first click does not count yet, as it has produced no segment.
bool EffectMaskOverlayDrawingController::HasSelection() const {
    return (drawBezierSegments && !drawBezierSegments->Segments.empty()) || !drawFigures.empty();
}

// To be called when figures may have come or gone. With the tool off it discards the whole drawing
// instead of refreshing it.
void EffectMaskOverlayDrawingController::UpdateDrawSelectionDraw() {
    if (!IsEnabled()) {
        Clear();
        return;
    }
    viewModel.SetHasSelection(HasSelection());
    DrawCurrentSelectionDraw();
}

// The lighter refresh for edits that leave the view model's selection flag as it is. The selected
// node is checked before the handles are rebuilt, because its index may point to a figure or node
// that has just disappeared.
void EffectMaskOverlayDrawingController::DrawCurrentSelectionDraw() {
    if (selectedPathEditNodeIndex && !IsSelectionValid()) {
        selectedPathEditNodeIndex.reset();
        HandleSelectedPathEditNodeChanged();
    }
    RebuildHandles();
    Q_EMIT DrawingVisualInvalidated();
}

// Smooths the segments added since the last press, again after each new one, until finish is set.
// The smoother keeps its state between calls, so the same figure has to stay in place during a
// stroke.
void EffectMaskOverlayDrawingController::SmoothFreehandSegments(bool finish) {
    if (!drawBezierSegments || drawBezierSegments->Segments.empty())
        return;
    auto& figure = *drawBezierSegments;
    if (!freehandSmoother.IsActive()) {
        // Nothing new has been drawn. This keeps clicked polygon sides straight: the press sets
        // the count to include the clicked side, so a release without a drag finds 3 of 3 segments
        // done and stops here.
        if (freehandSmoothedSegmentsCount >= std::ssize(figure.Segments))
            return;
        freehandSmoother.Begin(figure, std::max(0, freehandSmoothedSegmentsCount));
    }
    const double amount = viewModel.FreehandSmoothing();
    if (finish) {
        freehandSmoother.Finish(figure, amount, ViewScale());
        // Taken after Finish, so that the count fits the segments the smoother has left.
        freehandSmoothedSegmentsCount = static_cast<int>(figure.Segments.size());
    } else {
        freehandSmoother.Update(figure, amount, ViewScale());
    }
}

// Geometry.

Vector2 EffectMaskOverlayDrawingController::ToImage(Vector2 viewPoint) const {
    // With clipping on, points for new drawing are kept to the image. Path editing passes false to
    // the layout itself and clips while moving instead.
    return layout.CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(viewPoint, viewModel.ClipToEdge());
}

Vector2 EffectMaskOverlayDrawingController::ToView(Vector2 imagePoint) const {
    return layout.ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(imagePoint);
}

double EffectMaskOverlayDrawingController::ViewScale() const {
    const double scale = layout.ImageDistanceToViewDistanceScale();
    // A layout without a usable scale counts as 1:1. Callers divide by the result, and a zero
    // would make the freehand step infinite.
    return scale > 0 && std::isfinite(scale) ? scale : 1;
}

// The node the next segment starts from: the last segment's end or, before there is a segment, the
// place of the first click. Empty when no figure has been started.
std::optional<Vector2> EffectMaskOverlayDrawingController::PreviousNode() const {
    if (drawBezierSegments && !drawBezierSegments->Segments.empty())
        return drawBezierSegments->Segments.back().End;
    return previousDrawPressedPoint;
}

// The last incoming handle mirrored through its node, which gives a smooth passage. If Control2
// lies on the node, so does the result, and the next segment leaves without a handle. For the
// first node it is the point where its drag was released.
Vector2 EffectMaskOverlayDrawingController::OutgoingHandleOfPreviousNode(Vector2 node) const {
    if (drawBezierSegments && !drawBezierSegments->Segments.empty()) {
        const auto& last = drawBezierSegments->Segments.back();
        return last.End * 2 - last.Control2;
    }
    return previousDrawReleasedPoint.value_or(node);
}

// The start handle exists only for an outline with segments and outside path editing, and only as
// of the last RebuildHandles. A different handle under the pointer does not count.
bool EffectMaskOverlayDrawingController::IsOnStartNode(Vector2 viewPoint) const {
    return handles.Find(HandleKey(HandleKind::StartNode)) &&
           handles.HitTest(viewPoint) == HandleKey(HandleKind::StartNode);
}

// Preview.

std::optional<EffectMaskOverlayDrawingController::PreviewSegment>
EffectMaskOverlayDrawingController::GetDrawCurrentSelectionPreviewBezierSegment() const {
    // Shows the segment that a click or release would add now, so its rules must match those in
    // PointerReleased.
    const auto node = PreviousNode();
    if (!drawCurrentPoint || !node)
        return std::nullopt;
    if (IsSubTool(SubTool::Freehand))
        return PreviewSegment{*node, *node, *drawCurrentPoint, *drawCurrentPoint};
    PreviewSegment segment{*node, OutgoingHandleOfPreviousNode(*node), *drawCurrentPoint, *drawCurrentPoint};
    // While the button is down the node stays at the press point and the pointer pulls its handle;
    // before that, the end follows the pointer.
    if (drawPointerPressed && drawStartPoint) {
        segment.End = *drawStartPoint;
        segment.Control2 = *drawStartPoint * 2 - *drawCurrentPoint;
        // The same threshold as on release: during a slight slip the preview shows no handle, and
        // the release gives none.
        if (drawCurrentViewPoint && drawLastPressedViewPoint &&
            Within(*drawCurrentViewPoint, *drawLastPressedViewPoint, bezierAddControlPointViewThreshold))
            segment.Control2 = segment.End;
    }
    return segment;
}

std::optional<std::pair<Vector2, Vector2>>
EffectMaskOverlayDrawingController::GetDrawCurrentSelectionPreviewControlSegment() const {
    if (!drawPointerPressed || !drawStartPoint)
        return std::nullopt;
    const auto segment = GetDrawCurrentSelectionPreviewBezierSegment();
    // A segment exists only if drawCurrentPoint is set, so reading it here is allowed. The points
    // are equal when the pointer has not left the node, and there is no handle line to show.
    if (!segment || Equal(*drawCurrentPoint, segment->Control2))
        return std::nullopt;
    // The two ends lie on opposite sides of the node. With the node at (100, 100) and the pointer
    // at (120, 100), Control2 is (80, 100), and the first end comes out as (120, 100), under the
    // pointer.
    return std::pair{*drawStartPoint * 2 - segment->Control2, segment->Control2};
}

std::optional<Rect> EffectMaskOverlayDrawingController::GetDrawCurrentSelectionPreviewRectangle() const {
    // The start point exists only between press and release, so nothing is shown before a drag.
    // Equal corners are left out just as they are on release.
    if (!drawStartPoint || !drawCurrentPoint || Equal(*drawStartPoint, *drawCurrentPoint))
        return std::nullopt;
    return Rect::FromPoints(*drawStartPoint, *drawCurrentPoint);
}

// Handles.

std::uint64_t EffectMaskOverlayDrawingController::HandleKey(HandleKind kind, int figureIndex, int pointIndex) {
    // Packs the kind into the top 8 bits, the figure index into the next 24 and the point index
    // plus one into the low 32. The start node has index -1 and is stored as 0: figure 2 with
    // point -1 has 2 in the middle part and 0 in the low part.
    return (static_cast<std::uint64_t>(kind) << 56) | (static_cast<std::uint64_t>(figureIndex & 0xFFFFFF) << 32) |
           static_cast<std::uint32_t>(pointIndex + 1);
}

EffectMaskOverlayDrawingController::HandleTarget
EffectMaskOverlayDrawingController::DecodeHandleKey(std::uint64_t key) {
    // Exact reverse of HandleKey, including the one taken off the point index. Both have to change
    // together.
    return {static_cast<HandleKind>(key >> 56), static_cast<int>((key >> 32) & 0xFFFFFF),
            static_cast<int>(static_cast<std::uint32_t>(key)) - 1};
}

// Builds the full list anew from the figures and the sub-tool. The keys depend only on kind,
// figure and point, so a handle keeps its key while its figure is being dragged.
void EffectMaskOverlayDrawingController::RebuildHandles() {
    std::vector<EffectMaskOverlayHandle> list;
    if (!IsEnabled()) {
        handles.SetHandles({});
        return;
    }
    const bool editPath = IsSubTool(SubTool::EditPath);
    // This handle is the target for closing the outline; IsOnStartNode looks for it.
    if (!editPath && drawBezierSegments && !drawBezierSegments->Segments.empty())
        list.push_back({HandleKey(HandleKind::StartNode), ToView(drawBezierSegments->Start),
                        EffectMaskOverlayHandleShape::Square, EffectMaskOverlayHandleColor::Main, 0});
    const bool freehandPress = IsSubTool(SubTool::Freehand) && drawPointerPressed;
    if (!editPath && !freehandPress && IsSubTool(SubTool::BezierCurve))
        if (const auto line = GetDrawCurrentSelectionPreviewControlSegment()) {
            list.push_back({HandleKey(HandleKind::PreviewControl1), ToView(line->first),
                            EffectMaskOverlayHandleShape::Circle, EffectMaskOverlayHandleColor::Alt, 3, false, false});
            list.push_back({HandleKey(HandleKind::PreviewControl2), ToView(line->second),
                            EffectMaskOverlayHandleShape::Circle, EffectMaskOverlayHandleColor::Alt, 3, false, false});
        }

    if (editPath) {
        const auto selection = selectedPathEditNodeIndex;
        // A curve matches on figure and point. Rectangles and ellipses are selected as a whole,
        // without a point index, so all their points light up together.
        const auto isSelected = [&](int figure, std::optional<int> point) {
            return selection && selection->FigureIndex == figure &&
                   (!selection->PointIndex || !point || selection->PointIndex == point);
        };
        for (int f = 0; f < FigureCount(); ++f) {
            const CustomDrawFigure* figure = GetFigureByIndex(f);
            if (const auto* bezier = dynamic_cast<const CustomDrawBezierFigure*>(figure)) {
                if (bezier->Segments.empty())
                    continue;
                // Index -1 is the figure's start, and index p is the end of segment p.
                for (int p = -1; p <= Editing::GetLastBezierNodeIndex(*bezier); ++p)
                    list.push_back({HandleKey(HandleKind::BezierNode, f, p),
                                    ToView(p == -1 ? bezier->Start : bezier->Segments[p].End),
                                    EffectMaskOverlayHandleShape::Square, EffectMaskOverlayHandleColor::Main, 1,
                                    isSelected(f, p)});
                // Handles only around the selected node: its own and its neighbours'.
                if (!selection || selection->FigureIndex != f || !selection->PointIndex)
                    continue;
                const int count = static_cast<int>(bezier->Segments.size());
                const bool closed = bezier->IsFinalSegmentClosing();
                // In a closed figure the neighbours wrap round. With 4 segments the nodes run from
                // -1 to 2: next to node -1, index -2 becomes 2, and next to node 2, index 3
                // becomes -1. In an open figure an index beyond the ends has no node and is
                // skipped.
                for (int offset : {-1, 0, 1}) {
                    int p = *selection->PointIndex + offset;
                    if (closed && p <= -2)
                        p += count;
                    if (closed && p >= count - 1)
                        p -= count;
                    const auto node = Editing::GetBezierNode(*bezier, p);
                    if (!node)
                        continue;
                    // A handle resting on its node is left out, as it would lie under the node's
                    // own square and compete with it for the press.
                    if (node->IncomingSegment && !Equal(node->IncomingHandle, node->Point))
                        list.push_back({HandleKey(HandleKind::BezierIncomingHandle, f, p), ToView(node->IncomingHandle),
                                        EffectMaskOverlayHandleShape::Circle, EffectMaskOverlayHandleColor::Alt, 2});
                    if (node->OutgoingSegment && !Equal(node->OutgoingHandle, node->Point))
                        list.push_back({HandleKey(HandleKind::BezierOutgoingHandle, f, p), ToView(node->OutgoingHandle),
                                        EffectMaskOverlayHandleShape::Circle, EffectMaskOverlayHandleColor::Alt, 2});
                }
            } else if (figure) {
                const bool isRectangle = dynamic_cast<const CustomDrawRectangleFigure*>(figure) != nullptr;
                const auto points = Editing::GetEditPoints(*figure);
                for (int p = 0; p < std::ssize(points); ++p)
                    list.push_back(
                        {HandleKey(isRectangle ? HandleKind::RectangleCorner : HandleKind::EllipsePoint, f, p),
                         ToView(points[p]), EffectMaskOverlayHandleShape::Square, EffectMaskOverlayHandleColor::Main, 1,
                         isSelected(f, std::nullopt)});
            }
        }
    }
    handles.SetHandles(std::move(list));
    // Handles may have moved under a pointer that stands still, so the hover is worked out again.
    // During a press the pressed handle stays in charge.
    if (drawCurrentViewPoint && !handles.PressedKey())
        handles.UpdateHover(drawCurrentViewPoint);
}

// Path editing.

int EffectMaskOverlayDrawingController::FigureCount() const {
    // The outline in progress counts as one more figure after the finished ones, matching
    // GetFigureByIndex.
    return static_cast<int>(drawFigures.size()) + (drawBezierSegments ? 1 : 0);
}

CustomDrawFigure* EffectMaskOverlayDrawingController::GetFigureByIndex(int figureIndex) const {
    if (figureIndex >= 0 && figureIndex < std::ssize(drawFigures))
        return drawFigures[figureIndex].get();
    if (figureIndex == std::ssize(drawFigures))
        return drawBezierSegments.get();
    return nullptr;
}

// No selection is valid too. A curve needs the index of an existing node, while a rectangle or
// ellipse must have none, so a selection made before a shape became a curve fails here.
bool EffectMaskOverlayDrawingController::IsSelectionValid() const {
    if (!selectedPathEditNodeIndex)
        return true;
    const CustomDrawFigure* figure = GetFigureByIndex(selectedPathEditNodeIndex->FigureIndex);
    if (!figure)
        return false;
    const auto* bezier = dynamic_cast<const CustomDrawBezierFigure*>(figure);
    if (!selectedPathEditNodeIndex->PointIndex)
        return !bezier;
    return bezier && Editing::GetBezierNode(*bezier, *selectedPathEditNodeIndex->PointIndex).has_value();
}

void EffectMaskOverlayDrawingController::SetSelectedPathEditNode(std::optional<SelectedPathEditNodeIndex> index) {
    selectedPathEditNodeIndex = index;
    if (!IsSelectionValid())
        selectedPathEditNodeIndex.reset();
    HandleSelectedPathEditNodeChanged();
}

// Passes the selected node to the view model, then rebuilds the handles. The flag stays set while
// the view model is written to: if its node type signal comes back, OnBezierCurveNodeTypeSelected
// ignores it and does not apply the shown type as an edit.
void EffectMaskOverlayDrawingController::HandleSelectedPathEditNodeChanged() {
    if (isHandlingSelectedPathEditNodeChanged)
        return;
    isHandlingSelectedPathEditNodeChanged = true;
    const auto selection = selectedPathEditNodeIndex;
    NodeType nodeType = NodeType::StraightCorner;
    if (!selection) {
        viewModel.SetSelectedEditNode(std::nullopt, false, false, false);
    } else {
        const auto* bezier = dynamic_cast<const CustomDrawBezierFigure*>(GetFigureByIndex(selection->FigureIndex));
        const auto node =
            bezier && selection->PointIndex ? Editing::GetBezierNode(*bezier, *selection->PointIndex) : std::nullopt;
        if (!bezier) {
            viewModel.SetSelectedEditNode(SelectedEditNodeType::Shape, !selection->PointIndex, false, false);
        } else if (!node) {
            viewModel.SetSelectedEditNode(SelectedEditNodeType::Bezier, true, false, false);
        } else {
            const int count = static_cast<int>(bezier->Segments.size());
            // Tells whether the node has a segment before and after it. In an open figure of 3
            // segments, node -1 has only one after it and node 2 only one before it. In a closed
            // one the start node also has the closing segment before it.
            const bool before = node->PointIndex >= 0 || bezier->IsFinalSegmentClosing();
            viewModel.SetSelectedEditNode(SelectedEditNodeType::Bezier, true, before, node->PointIndex < count - 1);
            nodeType = node->Type;
        }
    }
    viewModel.SetSelectedBezierCurveNodeType(nodeType);
    isHandlingSelectedPathEditNodeChanged = false;
    RebuildHandles();
    Q_EMIT DrawingVisualInvalidated();
}

bool EffectMaskOverlayDrawingController::PathEditNodePressed(Vector2 viewPoint) {
    const auto key = handles.Press(viewPoint);
    if (!key)
        return false;
    const auto target = DecodeHandleKey(*key);
    // Relies on the order of HandleKind: the kinds used only while drawing come before BezierNode.
    // Such a press is undone, and the caller treats it as a press beside the nodes.
    if (target.Kind < HandleKind::BezierNode) {
        handles.EndPress(std::nullopt, true);
        return false;
    }
    // Taken without clipping, like the points in PathEditNodeMoved, so the first delta does not
    // jump when the press lies outside the image.
    pathEditCurrentImagePoint = layout.CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(viewPoint, false);
    Q_EMIT DrawingVisualInvalidated();
    return true;
}

// Moves the pressed point by the way since the last handled move. Until handles.Move accepts the
// movement, the stored point stays at the press, so the first delta covers the whole distance from
// there.
void EffectMaskOverlayDrawingController::PathEditNodeMoved(Vector2 viewPoint) {
    if (!handles.Move(viewPoint) || !pathEditCurrentImagePoint)
        return;
    const auto target = DecodeHandleKey(*handles.PressedKey());
    const Vector2 imagePoint = layout.CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(viewPoint, false);
    const Vector2 delta = imagePoint - *pathEditCurrentImagePoint;
    CustomDrawFigure* figure = GetFigureByIndex(target.FigureIndex);
    const bool clip = viewModel.ClipToEdge();
    const Size imageSize = layout.GetImageSize();
    auto* bezier = dynamic_cast<CustomDrawBezierFigure*>(figure);
    switch (target.Kind) {
    case HandleKind::BezierNode:
        if (bezier)
            Editing::MoveBezierNode(*bezier, target.PointIndex, delta, clip, imageSize);
        break;
    // No clipping is passed for curve handles, unlike nodes and shape points, so they can be
    // pulled beyond the image.
    case HandleKind::BezierIncomingHandle:
    case HandleKind::BezierOutgoingHandle:
        if (bezier)
            Editing::MoveBezierHandle(*bezier, target.PointIndex,
                                      target.Kind == HandleKind::BezierIncomingHandle
                                          ? Editing::BezierHandleSide::Incoming
                                          : Editing::BezierHandleSide::Outgoing,
                                      delta);
        break;
    case HandleKind::RectangleCorner:
        if (auto* rectangle = dynamic_cast<CustomDrawRectangleFigure*>(figure))
            rectangle->Rectangle =
                Editing::MoveRectangleCorner(rectangle->Rectangle, target.PointIndex, delta, clip, imageSize);
        break;
    case HandleKind::EllipsePoint:
        if (auto* ellipse = dynamic_cast<CustomDrawEllipseFigure*>(figure))
            Editing::MoveEllipsePoint(*ellipse, target.PointIndex, delta, clip, imageSize);
        break;
    default: break;
    }
    // The unclamped point: a node held at the edge follows again only once the pointer comes back.
    pathEditCurrentImagePoint = imagePoint;
    DrawCurrentSelectionDraw();
}

// Needs a pressed handle, since the key is read without a check. A canceled drag ends here too,
// but the moves already made stay in the figure.
void EffectMaskOverlayDrawingController::PathEditNodeReleased(Vector2 viewPoint, bool isCanceled) {
    if (isHandlingPathEditNodeReleased)
        return;
    isHandlingPathEditNodeReleased = true;
    // The drag state and the key must be read before EndPress, which ends the press they describe.
    const bool wasDragging = handles.IsDragging();
    const auto key = *handles.PressedKey();
    const auto release = handles.EndPress(isCanceled ? std::nullopt : std::optional(viewPoint), isCanceled);
    pathEditCurrentImagePoint.reset();
    const auto target = DecodeHandleKey(key);
    auto* bezier = dynamic_cast<CustomDrawBezierFigure*>(GetFigureByIndex(target.FigureIndex));
    const bool isHandle =
        target.Kind == HandleKind::BezierIncomingHandle || target.Kind == HandleKind::BezierOutgoingHandle;
    if (wasDragging && isHandle && bezier && !isCanceled) {
        // A corner's handle let go on its node takes that side's handle away.
        const auto node = Editing::GetBezierNode(*bezier, target.PointIndex);
        // Measured in view units, so the target is equally large at every zoom.
        if (node && node->Type == NodeType::Corner && Within(ToView(node->Point), viewPoint, pathEditNodeRadius)) {
            Editing::SetBezierHandleOnNode(*bezier, target.PointIndex,
                                           target.Kind == HandleKind::BezierIncomingHandle
                                               ? Editing::BezierHandleSide::Incoming
                                               : Editing::BezierHandleSide::Outgoing);
        }
    }
    // A tap on a node selects it, and a tap on a rectangle or ellipse point selects the whole
    // figure. A tap on a curve handle leaves the selection as it was.
    if (release && release->IsTap && !isHandle) {
        selectedPathEditNodeIndex = SelectedPathEditNodeIndex{target.FigureIndex, target.Kind == HandleKind::BezierNode
                                                                                      ? std::optional(target.PointIndex)
                                                                                      : std::nullopt};
        HandleSelectedPathEditNodeChanged();
    }
    DrawCurrentSelectionDraw();
    isHandlingPathEditNodeReleased = false;
}

// Uses the same indices as GetFigureByIndex. Adjusting the node selection is left to the caller.
void EffectMaskOverlayDrawingController::RemoveFigure(int figureIndex) {
    if (figureIndex >= 0 && figureIndex < std::ssize(drawFigures))
        drawFigures.erase(drawFigures.begin() + figureIndex);
    else if (figureIndex == std::ssize(drawFigures))
        drawBezierSegments.reset();
}

// The index is a copy, so it keeps its value while selectedPathEditNodeIndex is changed below. A
// shape, or a curve that cannot spare the node, is removed as a whole.
void EffectMaskOverlayDrawingController::DeletePathEditNode(SelectedPathEditNodeIndex index) {
    CustomDrawFigure* figure = GetFigureByIndex(index.FigureIndex);
    if (!figure)
        return;
    auto* bezier = dynamic_cast<CustomDrawBezierFigure*>(figure);
    const bool sameFigure = selectedPathEditNodeIndex && selectedPathEditNodeIndex->FigureIndex == index.FigureIndex;
    if (!index.PointIndex || !bezier || Editing::DoesDeletingNodeRemoveFigure(*bezier)) {
        // Has to be compared before RemoveFigure destroys the figure. If it was the outline in
        // progress, the remembered clicks go as well, or the next click would continue from a node
        // that is gone.
        const bool wasInProgress = figure == drawBezierSegments.get();
        RemoveFigure(index.FigureIndex);
        if (wasInProgress)
            ResetTransientState();
        // The figures after it move down by one, and the selection with them.
        if (selectedPathEditNodeIndex && selectedPathEditNodeIndex->FigureIndex > index.FigureIndex)
            --selectedPathEditNodeIndex->FigureIndex;
        else if (sameFigure)
            selectedPathEditNodeIndex.reset();
        viewModel.SetHasSelection(HasSelection());
        HandleSelectedPathEditNodeChanged();
        DrawCurrentSelectionDraw();
        return;
    }
    const int p = *index.PointIndex;
    if (!Editing::DeleteBezierNode(*bezier, p))
        return;
    if (sameFigure) {
        auto& selected = selectedPathEditNodeIndex->PointIndex;
        // Nodes after the deleted one move down: with node 3 selected, deleting node 1 leaves it
        // as node 2. Deleting the selected node itself clears the selection.
        if (!selected || *selected == p)
            selectedPathEditNodeIndex.reset();
        else if (*selected > p)
            --*selected;
        HandleSelectedPathEditNodeChanged();
    }
    DrawCurrentSelectionDraw();
}

void EffectMaskOverlayDrawingController::InsertBezierEditNode(int figureIndex, int pointIndex, bool after) {
    auto* bezier = dynamic_cast<CustomDrawBezierFigure*>(GetFigureByIndex(figureIndex));
    if (!bezier || bezier->Segments.empty())
        return;
    const auto inserted = Editing::InsertBezierNode(*bezier, pointIndex, after, static_cast<float>(ViewScale()),
                                                    bezierControlPointRadius);
    // The new node may shift the indices behind it. The selection is recalculated with the segment
    // count after the insertion, so that it stays on the same node.
    if (inserted && selectedPathEditNodeIndex && selectedPathEditNodeIndex->FigureIndex == figureIndex &&
        selectedPathEditNodeIndex->PointIndex) {
        auto& selected = *selectedPathEditNodeIndex->PointIndex;
        selected = Editing::PointIndexAfterInsert(selected, *inserted, static_cast<int>(bezier->Segments.size()),
                                                  bezier->IsFinalSegmentClosing());
        HandleSelectedPathEditNodeChanged();
    }
    DrawCurrentSelectionDraw();
}

// Takes finished figures only; the outline in progress is a curve already.
void EffectMaskOverlayDrawingController::ConvertShapeToCurve(int figureIndex) {
    if (figureIndex < 0 || figureIndex >= std::ssize(drawFigures))
        return;
    auto& figure = drawFigures[figureIndex];
    // The new curve is complete before the assignment destroys the old shape, so reading from the
    // old pointer on this line is allowed.
    if (const auto* rectangle = dynamic_cast<const CustomDrawRectangleFigure*>(figure.get()))
        figure = std::make_unique<CustomDrawBezierFigure>(Editing::ConvertRectangleToCurve(rectangle->Rectangle));
    else if (const auto* ellipse = dynamic_cast<const CustomDrawEllipseFigure*>(figure.get()))
        figure = std::make_unique<CustomDrawBezierFigure>(Editing::ConvertEllipseToCurve(*ellipse));
    else
        return;
    // The selection named a shape without a point, which is not valid for a curve, so it is
    // cleared.
    if (selectedPathEditNodeIndex && selectedPathEditNodeIndex->FigureIndex == figureIndex) {
        selectedPathEditNodeIndex.reset();
        HandleSelectedPathEditNodeChanged();
    }
    DrawCurrentSelectionDraw();
}

void EffectMaskOverlayDrawingController::OnBezierCurveNodeTypeSelected() {
    // The first check stops the view model's echo while HandleSelectedPathEditNodeChanged is
    // showing the type of a newly selected node.
    if (isHandlingSelectedPathEditNodeChanged || !selectedPathEditNodeIndex || !selectedPathEditNodeIndex->PointIndex)
        return;
    auto* bezier = dynamic_cast<CustomDrawBezierFigure*>(GetFigureByIndex(selectedPathEditNodeIndex->FigureIndex));
    if (!bezier)
        return;
    Editing::SetBezierNodeType(*bezier, *selectedPathEditNodeIndex->PointIndex, viewModel.SelectedBezierCurveNodeType(),
                               static_cast<float>(ViewScale()), bezierControlPointRadius);
    DrawCurrentSelectionDraw();
}

void EffectMaskOverlayDrawingController::OnPathEditNodeActionInvoked(PathEditNodeAction action) {
    if (!selectedPathEditNodeIndex || !IsSelectionValid())
        return;
    // A copy, because the calls below change or clear the selection. Inserting needs a node, so it
    // does nothing for a rectangle or ellipse.
    const auto selection = *selectedPathEditNodeIndex;
    if (action == PathEditNodeAction::Delete)
        DeletePathEditNode(selection);
    else if (selection.PointIndex)
        InsertBezierEditNode(selection.FigureIndex, *selection.PointIndex, action == PathEditNodeAction::InsertAfter);
}

void EffectMaskOverlayDrawingController::OnShapeEditActionInvoked(ShapeEditAction action) {
    if (selectedPathEditNodeIndex && action == ShapeEditAction::ConvertToCurve)
        ConvertShapeToCurve(selectedPathEditNodeIndex->FigureIndex);
}

// Drawing.

std::optional<Qt::CursorShape> EffectMaskOverlayDrawingController::Cursor() const {
    return IsSubTool(SubTool::EditPath) ? Qt::ArrowCursor : Qt::CrossCursor;
}

void EffectMaskOverlayDrawingController::Draw(QPainter& painter, const QTransform& imageToDevice) const {
    if (!IsEnabled())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const auto [white, black] = EffectMaskOverlayCommonPathStylesCache::FigurePens();
    const auto strokeFigure = [&](const CustomDrawFigure& figure, bool closed) {
        // The path is mapped before it is stroked, so the zoom changes the outline's shape but not
        // the width of the pen.
        const QPainterPath path = imageToDevice.map(CustomDrawFigurePath(figure, closed));
        painter.setPen(white);
        painter.drawPath(path);
        painter.setPen(black);
        painter.drawPath(path);
    };
    // Finished figures are drawn closed; the one in progress stays open, which shows that it can
    // still grow.
    for (const auto& figure : drawFigures)
        strokeFigure(*figure, true);
    if (drawBezierSegments && !drawBezierSegments->Segments.empty())
        strokeFigure(*drawBezierSegments, false);

    const auto line = [&](Vector2 from, Vector2 to) {
        painter.drawLine(imageToDevice.map(QPointF(from.X, from.Y)), imageToDevice.map(QPointF(to.X, to.Y)));
    };
    if (IsSubTool(SubTool::EditPath)) {
        painter.setPen(EffectMaskOverlayCommonPathStylesCache::LinePen(styles.GetDrawPathMainColor()));
        for (const auto& figure : drawFigures)
            if (const auto* ellipse = dynamic_cast<const CustomDrawEllipseFigure*>(figure.get())) {
                line(ellipse->Center, ellipse->Axis1End());
                line(ellipse->Center, ellipse->Axis2End());
            }
        // The lines from each shown handle to its node.
        painter.setPen(EffectMaskOverlayCommonPathStylesCache::ShapePen(styles.GetDrawPathAltColor()));
        // Goes by the handles now listed, so lines appear for just those nodes whose handles
        // RebuildHandles has chosen to show.
        for (const auto& handle : handles.Handles()) {
            const auto target = DecodeHandleKey(handle.Key);
            if (target.Kind != HandleKind::BezierIncomingHandle && target.Kind != HandleKind::BezierOutgoingHandle)
                continue;
            const auto* bezier = dynamic_cast<const CustomDrawBezierFigure*>(GetFigureByIndex(target.FigureIndex));
            if (const auto node = bezier ? Editing::GetBezierNode(*bezier, target.PointIndex) : std::nullopt)
                line(target.Kind == HandleKind::BezierIncomingHandle ? node->IncomingHandle : node->OutgoingHandle,
                     node->Point);
        }
    } else if (drawCurrentPoint && !(IsSubTool(SubTool::Freehand) && drawPointerPressed)) {
        painter.setPen(EffectMaskOverlayCommonPathStylesCache::LinePen(styles.GetDrawPathMainColor()));
        if (IsSubTool(SubTool::BezierCurve) || IsSubTool(SubTool::Freehand)) {
            if (const auto segment = GetDrawCurrentSelectionPreviewBezierSegment()) {
                QPainterPath path({segment->Start.X, segment->Start.Y});
                path.cubicTo(segment->Control1.X, segment->Control1.Y, segment->Control2.X, segment->Control2.Y,
                             segment->End.X, segment->End.Y);
                painter.drawPath(imageToDevice.map(path));
            }
            if (IsSubTool(SubTool::BezierCurve))
                if (const auto control = GetDrawCurrentSelectionPreviewControlSegment()) {
                    painter.setPen(EffectMaskOverlayCommonPathStylesCache::LinePen(styles.GetDrawPathAltColor()));
                    line(control->first, control->second);
                }
        } else if (const auto rectangle = GetDrawCurrentSelectionPreviewRectangle()) {
            QPainterPath path;
            if (IsSubTool(SubTool::Rectangle))
                path.addRect(rectangle->X, rectangle->Y, rectangle->Width, rectangle->Height);
            else
                path.addEllipse(rectangle->X, rectangle->Y, rectangle->Width, rectangle->Height);
            painter.drawPath(imageToDevice.map(path));
        }
    }

    // Painted last, so that the handles lie on top of the outlines and guide lines.
    handles.Paint(painter, imageToDevice, layout, styles);
    painter.restore();
}

} // namespace Vistaloom
