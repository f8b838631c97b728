// The draw-select tool of the mask editor. Turns the pointer into selection figures in image pixels: Bezier paths node
// by node (a drag gives mirrored handles), freehand strokes and click polygons, rectangles and ellipses. Shows the
// figures, the segment that the next release would add and the start node that closes a figure; keeps the finished
// figures until the overlay takes them. With the Edit path sub-tool it shows every node, lets nodes and handles be
// selected and dragged, and deletes, inserts and retypes nodes and turns shapes into curves. Interface thread.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"
#include "Imaging/Effects/Masks/Drawing/FreehandStrokeSmoother.h"
#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayHandleSet.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayDrawingViewModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Vistaloom {

class EffectMaskOverlayCommonPathStylesCache;

class EffectMaskOverlayDrawingController final : public EffectMaskOverlayToolController {
    Q_OBJECT

public:
    static constexpr std::int64_t drawDoubleClickTimeThreshold = 500; // ms
    static constexpr double drawDoubleClickDistanceThreshold = 2.0;
    static constexpr double bezierAddControlPointViewThreshold = 2.0;
    static constexpr double freehandDrawMoveThreshold = 1.0;
    static constexpr double bezierControlPointRadius = 5.0;
    static constexpr double pathEditNodeRadius = 5.0;

    /// A selected Bezier node, or a whole figure when there is no point.
    struct SelectedPathEditNodeIndex {
        int FigureIndex = 0;
        std::optional<int> PointIndex;

        bool operator==(const SelectedPathEditNodeIndex&) const = default;
    };

    EffectMaskOverlayDrawingController(EffectMaskOverlayDrawingViewModel& viewModel,
                                       IEffectMaskOverlayMediaLayoutController& layout,
                                       const EffectMaskOverlayCommonPathStylesCache& styles, QObject* parent = nullptr);

    std::optional<EffectMaskOverlayTool> Tool() const override { return EffectMaskOverlayTool::DrawSelect; }

    bool MousePress(QMouseEvent& event) override;
    bool MouseMove(QMouseEvent& event) override;
    bool MouseRelease(QMouseEvent& event) override;
    bool MouseDoubleClick(QMouseEvent& event) override { return MousePress(event); }
    void PointerCanceled() override;
    bool KeyPress(QKeyEvent& event) override;
    void Draw(QPainter& painter, const QTransform& imageToDevice) const override;
    std::optional<Qt::CursorShape> Cursor() const override;
    bool HasUnsavedChanges() const override { return HasSelection(); }
    EffectMaskSelection TakeSelection() override;
    /// Forgets every figure, the one in progress and the selected node.
    void Clear() override;

    // The same input without Qt's events: view units of the drawing area, and the time of a press in milliseconds.
    bool PointerPressed(Vector2 viewPoint, Qt::MouseButton button, std::int64_t timeMs);
    bool PointerMoved(Vector2 viewPoint);
    bool PointerReleased(Vector2 viewPoint, bool isCanceled);
    /// Enter ends the figure; Delete deletes the selected node in Edit path. True when the key was used.
    bool HandleEnterKeyPressed();
    bool HandleDeleteKeyPressed();

    /// Finishes the figure in progress: closes it and keeps it when it has at least two segments, else drops it.
    void EndDrawFigure();
    /// Copies of the finished figures, in drawing order.
    std::vector<std::unique_ptr<CustomDrawFigure>> GetDrawFiguresClone() const;

    bool HasSelection() const;
    const std::vector<std::unique_ptr<CustomDrawFigure>>& Figures() const { return drawFigures; }
    const CustomDrawBezierFigure* FigureInProgress() const { return drawBezierSegments.get(); }
    std::optional<SelectedPathEditNodeIndex> SelectedPathEditNode() const { return selectedPathEditNodeIndex; }
    void SetSelectedPathEditNode(std::optional<SelectedPathEditNodeIndex> index);
    const EffectMaskOverlayHandleSet& Handles() const { return handles; }

private:
    enum class HandleKind : std::uint64_t {
        StartNode = 0,
        PreviewControl1 = 1,
        PreviewControl2 = 2,
        BezierNode = 3,
        BezierIncomingHandle = 4,
        BezierOutgoingHandle = 5,
        RectangleCorner = 6,
        EllipsePoint = 7,
    };
    struct HandleTarget {
        HandleKind Kind{};
        int FigureIndex = 0;
        int PointIndex = 0;
    };
    static std::uint64_t HandleKey(HandleKind kind, int figureIndex = 0, int pointIndex = 0);
    static HandleTarget DecodeHandleKey(std::uint64_t key);

    bool IsSubTool(EffectMaskOverlayDrawSubTool subTool) const { return viewModel.SelectedSubTool() == subTool; }
    Vector2 ToImage(Vector2 viewPoint) const;
    Vector2 ToView(Vector2 imagePoint) const;
    double ViewScale() const;
    std::optional<Vector2> PreviousNode() const;
    Vector2 OutgoingHandleOfPreviousNode(Vector2 node) const;
    bool IsOnStartNode(Vector2 viewPoint) const;

    void UpdateDrawSelectionDraw();
    void DrawCurrentSelectionDraw();
    void SmoothFreehandSegments(bool finish);
    void ResetTransientState();

    // Path editing.
    CustomDrawFigure* GetFigureByIndex(int figureIndex) const;
    int FigureCount() const;
    bool IsSelectionValid() const;
    void HandleSelectedPathEditNodeChanged();
    bool PathEditNodePressed(Vector2 viewPoint);
    void PathEditNodeMoved(Vector2 viewPoint);
    void PathEditNodeReleased(Vector2 viewPoint, bool isCanceled);
    void DeletePathEditNode(SelectedPathEditNodeIndex index);
    void InsertBezierEditNode(int figureIndex, int pointIndex, bool after);
    void ConvertShapeToCurve(int figureIndex);
    void RemoveFigure(int figureIndex);
    void OnBezierCurveNodeTypeSelected();
    void OnPathEditNodeActionInvoked(PathEditNodeAction action);
    void OnShapeEditActionInvoked(ShapeEditAction action);

    struct PreviewSegment {
        Vector2 Start, Control1, Control2, End;
    };
    std::optional<PreviewSegment> GetDrawCurrentSelectionPreviewBezierSegment() const;
    std::optional<std::pair<Vector2, Vector2>> GetDrawCurrentSelectionPreviewControlSegment() const;
    std::optional<Rect> GetDrawCurrentSelectionPreviewRectangle() const;
    void RebuildHandles();

    void OnIsEnabledChanged() override { UpdateDrawSelectionDraw(); }

    EffectMaskOverlayDrawingViewModel& viewModel;
    IEffectMaskOverlayMediaLayoutController& layout;
    const EffectMaskOverlayCommonPathStylesCache& styles;

    std::optional<std::int64_t> drawLastPressedTime;
    std::optional<Vector2> drawLastPressedViewPoint;
    std::optional<Vector2> previousDrawPressedPoint;
    std::optional<Vector2> previousDrawReleasedPoint;
    std::optional<Vector2> drawStartPoint;
    std::optional<Vector2> drawCurrentPoint;
    std::optional<Vector2> drawCurrentViewPoint;
    bool drawPointerPressed = false;
    bool endDrawFigureOnRelease = false;
    bool isHandlingRelease = false;
    std::unique_ptr<CustomDrawBezierFigure> drawBezierSegments;
    int freehandSmoothedSegmentsCount = 0;
    FreehandStrokeSmoother freehandSmoother;
    std::vector<std::unique_ptr<CustomDrawFigure>> drawFigures;

    EffectMaskOverlayHandleSet handles;
    std::optional<SelectedPathEditNodeIndex> selectedPathEditNodeIndex;
    /// The image point of the last drag step applied to the pressed node or handle.
    std::optional<Vector2> pathEditCurrentImagePoint;
    bool isHandlingSelectedPathEditNodeChanged = false;
    bool isHandlingPathEditNodeReleased = false;
};

} // namespace Vistaloom
