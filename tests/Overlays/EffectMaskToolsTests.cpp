/*
 * Drives the mask tools' controllers directly with presses, moves and releases, without a window.
 * A fake layout converts image points to view points, so the tests can think in image pixels while
 * thresholds apply in view units. Drawing and path editing are read back as figures, handles and
 * view model state; gradient drags are read from the fill's numbers. Threshold selection computes
 * in the background, so its tests wait before they look at the selection. Panning is checked by
 * the signals it sends.
 */
#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayDrawGradientController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayDrawingController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayPanController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayThresholdSelectController.h"
#include "Support/Frames/Frames.h"
#include "Support/Wait.h"

#include <QPainter>
#include <QSignalSpy>

#include <set>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using SubTool = EffectMaskOverlayDrawSubTool;
using Type = BezierCurveNodeType;
using Controller = EffectMaskOverlayDrawingController;

/// An image of 400 x 300 shown at `Scale` view units per pixel, its origin at view (10, 20).
class FakeLayout final : public IEffectMaskOverlayMediaLayoutController {
public:
    // Tests change this between gestures to zoom. At 0.1, image point (4000, 1500) lies at view
    // (410, 170).
    double Scale = 1;
    Size ImageSize{400, 300};

    Size GetImageSize() const override { return ImageSize; }
    Point ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(Point input) const override {
        return {input.X * Scale + 10, input.Y * Scale + 20};
    }
    // The inverse of the method above. Clipping clamps to 0 through the full width and height, so
    // the far edge itself, x = 400 here, is a valid result.
    Point CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(Point input, bool clipToImage) const override {
        Point image{(input.X - 10) / Scale, (input.Y - 20) / Scale};
        if (clipToImage)
            image = {std::clamp(image.X, 0.0F, ImageSize.Width), std::clamp(image.Y, 0.0F, ImageSize.Height)};
        return image;
    }
    double ImageDistanceToViewDistanceScale() const override { return Scale; }
    // The same mapping as the point conversion above, written as a matrix: the scale on the
    // diagonal and the offset (10, 20) in the last row. The two must change together, or what is
    // drawn and what is hit would drift apart.
    Matrix3x2 GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(bool) const override {
        return {static_cast<float>(Scale), 0, 0, static_cast<float>(Scale), 10, 20};
    }
};

// Gives the drawing controller a view model, a layout and a clock of its own. The controller is
// built from the members above it, so it must stay declared last. Tests that choose no sub-tool
// draw Bezier curves.
class DrawingTest : public testing::Test {
protected:
    DrawingTest() { controller.SetIsEnabled(true); }

    Vector2 View(Vector2 image) const {
        return layout.ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(image);
    }

    /// A press and release at image points, `time` ms after the last one.
    void Drag(Vector2 from, Vector2 to, std::int64_t pause = 1000) {
        // The default of 1000 ms keeps separate gestures from counting as a double press, which
        // needs less than 500 ms; tests of double presses pass a shorter pause.
        now += pause;
        controller.PointerPressed(View(from), Qt::LeftButton, now);
        controller.PointerMoved(View(to));
        controller.PointerReleased(View(to), false);
    }
    // Press, move and release share one point, so the move has no length and begins no drag.
    void Click(Vector2 at, std::int64_t pause = 1000) { Drag(at, at, pause); }
    /// A press, moves and a release in view units from the image point.
    void Stroke(Vector2 from, const std::vector<Vector2>& viewSteps) {
        now += 1000;
        Vector2 at = View(from);
        controller.PointerPressed(at, Qt::LeftButton, now);
        // The steps are relative and add up: `at` carries the position on, and the release comes
        // where the last step ended.
        for (const Vector2 step : viewSteps)
            controller.PointerMoved(at = at + step);
        controller.PointerReleased(at, false);
    }

    // A wrong index or another kind of figure throws here, and so fails the test, instead of
    // reading a wrong object. The reference points into the controller's own figure and must not
    // be kept across its deletion.
    const CustomDrawBezierFigure& Bezier(std::size_t index) const {
        return dynamic_cast<const CustomDrawBezierFigure&>(*controller.Figures().at(index));
    }

    FakeLayout layout;
    EffectMaskOverlayDrawingViewModel viewModel;
    EffectMaskOverlayCommonPathStylesCache styles;
    Controller controller{viewModel, layout, styles};
    std::int64_t now = 0;
};

TEST_F(DrawingTest, BezierClicksMakeAStraightPolygon) {
    EXPECT_FALSE(controller.HandleEnterKeyPressed()) << "nothing to end";
    Click({10, 10});
    EXPECT_FALSE(viewModel.HasSelection()) << "the first node makes no figure yet";
    Click({100, 10});
    Click({100, 100});
    EXPECT_TRUE(viewModel.HasSelection());
    EXPECT_TRUE(controller.HandleEnterKeyPressed());
    ASSERT_EQ(controller.Figures().size(), 1U);
    const auto& figure = Bezier(0);
    EXPECT_TRUE(figure.IsFinalSegmentClosing());
    // Three clicks give a start and two segments; ending the figure adds the third, from (100,
    // 100) back to (10, 10).
    ASSERT_EQ(figure.Segments.size(), 3U);
    EXPECT_EQ(figure.StartNodeType, Type::StraightCorner);
    for (const auto& segment : figure.Segments)
        EXPECT_EQ(segment.EndNodeType, Type::StraightCorner);
    EXPECT_EQ(controller.FigureInProgress(), nullptr);
}

TEST_F(DrawingTest, ABezierDragGivesMirroredHandles) {
    struct Case {
        float DragView;
        bool HasHandle;
    };
    // At scale 1, view and image distances are equal. A drag of 1.5 units still counts as a click
    // and leaves both control points on the node; one of 3 puts the outgoing handle at 103 and its
    // mirror image, the incoming one, at 97.
    for (const auto& [drag, hasHandle] : std::initializer_list<Case>{{1.5F, false}, {3, true}}) {
        controller.Clear();
        Click({10, 10});
        Drag({100, 10}, {100 + drag, 10});
        // This further node is needed to create the second segment, whose Control1 holds the
        // outgoing handle.
        Click({100, 100});
        const auto* figure = controller.FigureInProgress();
        ASSERT_NE(figure, nullptr);
        ASSERT_EQ(figure->Segments.size(), 2U);
        const auto& first = figure->Segments[0];
        EXPECT_EQ(first.EndNodeType, hasHandle ? Type::Smooth : Type::StraightCorner) << drag;
        EXPECT_EQ(first.Control2, (hasHandle ? Vector2{100 - drag, 10} : Vector2{100, 10})) << drag;
        EXPECT_EQ(figure->Segments[1].Control1, (hasHandle ? Vector2{100 + drag, 10} : Vector2{100, 10})) << drag;
    }
}

TEST_F(DrawingTest, ADoublePressEndsTheFigure) {
    Click({10, 10});
    Click({100, 10});
    // It comes soon after the press before it but far away, so it adds a node: closeness in time
    // alone ends nothing.
    Click({200, 200}, 300);
    Click({201, 201}, 300); // within 500 ms and 2 view units: ends
    ASSERT_EQ(controller.Figures().size(), 1U);
    // The nodes at (10, 10), (100, 10) and (200, 200) give two segments and a closing one. The
    // second press of the pair, about 1.4 units away, adds none.
    EXPECT_EQ(Bezier(0).Segments.size(), 3U);

    controller.Clear();
    Click({10, 10});
    Click({100, 10}, 300);
    Click({103, 10}, 300); // 3 units away: a node
    EXPECT_TRUE(controller.Figures().empty());
    ASSERT_NE(controller.FigureInProgress(), nullptr);
    EXPECT_EQ(controller.FigureInProgress()->Segments.size(), 2U);
}

TEST_F(DrawingTest, PressingTheStartNodeClosesTheFigure) {
    Click({10, 10});
    Click({100, 10});
    Click({100, 100});
    ASSERT_TRUE(controller.Handles().Find(controller.Handles().Handles().front().Key));
    // About 1.4 units from the start at (10, 10), but far from the last press, so the start node
    // closes the figure and not a double press. No node is added at (11, 11): the count stays at
    // two segments plus the closing one.
    Click({11, 11}); // within the start square
    ASSERT_EQ(controller.Figures().size(), 1U);
    EXPECT_EQ(Bezier(0).Segments.size(), 3U);
    EXPECT_TRUE(Bezier(0).IsFinalSegmentClosing());
}

TEST_F(DrawingTest, RectanglesAndEllipses) {
    viewModel.SetSelectedSubTool(SubTool::Rectangle);
    // Drawn from bottom right to top left: the result must be put in order as origin (40, 20) and
    // size 60 x 60, not as a negative size.
    Drag({100, 80}, {40, 20});
    Click({50, 50});
    viewModel.SetSelectedSubTool(SubTool::Ellipse);
    Drag({100, 80}, {40, 20});
    Click({50, 50});
    ASSERT_EQ(controller.Figures().size(), 2U) << "a click draws no shape";
    EXPECT_EQ(dynamic_cast<const CustomDrawRectangleFigure&>(*controller.Figures()[0]).Rectangle, Rect(40, 20, 60, 60));
    const auto& ellipse = dynamic_cast<const CustomDrawEllipseFigure&>(*controller.Figures()[1]);
    // The ellipse fills the dragged box, so its centre is the middle of (40, 20) and (100, 80),
    // and its radii are half of 60.
    EXPECT_EQ(ellipse.Center, (Vector2{70, 50}));
    EXPECT_EQ(ellipse.RadiusX, 30);
    EXPECT_EQ(ellipse.RadiusY, 30);

    // Clipped to the edge, a drag beyond the image ends on it.
    viewModel.SetClipToEdge(true);
    viewModel.SetSelectedSubTool(SubTool::Rectangle);
    // The end at (600, 500) is clamped to the image's corner (400, 300), which leaves 100 x 100
    // from (300, 200).
    Drag({300, 200}, {600, 500});
    EXPECT_EQ(dynamic_cast<const CustomDrawRectangleFigure&>(*controller.Figures()[2]).Rectangle,
              Rect(300, 200, 100, 100));
}

TEST_F(DrawingTest, FreehandStepsAreOneViewPixelAtAnyZoom) {
    viewModel.SetSelectedSubTool(SubTool::Freehand);
    viewModel.SetFreehandSmoothing(0);
    // One view unit is 0.125 image pixels at scale 8 and 4 at scale 0.25, so ten units span 1.25
    // and 40 pixels. A step measured in image pixels would lose the small moves at the high zoom.
    for (const double scale : {8.0, 0.25}) {
        controller.Clear();
        layout.Scale = scale;
        // Ten moves of one view unit down, then ten to the right: twenty steps, two straight runs.
        std::vector<Vector2> steps(10, Vector2{0, 1});
        steps.insert(steps.end(), 10, Vector2{1, 0});
        Stroke({50, 50}, steps);
        const auto* figure = controller.FigureInProgress();
        ASSERT_NE(figure, nullptr) << scale;
        // Points along a straight run merge into one segment, so twenty moves leave the corner and
        // the end. Both scales are powers of two, which keeps the expected coordinates exact
        // enough for EXPECT_EQ.
        ASSERT_EQ(figure->Segments.size(), 2U) << scale;
        EXPECT_EQ(figure->Segments[0].End, (Vector2{50, 50 + 10 / scale})) << scale;
        EXPECT_EQ(figure->Segments[1].End, (Vector2{50 + 10 / scale, 50 + 10 / scale})) << scale;
    }
}

TEST_F(DrawingTest, FreehandClicksDrawAPolygonAndTheStartNodeClosesIt) {
    viewModel.SetSelectedSubTool(SubTool::Freehand);
    Click({10, 10});
    Click({100, 10});
    // Twenty steps of 4 units go 80 down, from (100, 10) to (100, 90), where the closing drag then
    // picks the figure up.
    Stroke({100, 10}, std::vector<Vector2>(20, Vector2{0, 4}));
    // Back onto the start square: the release closes and finishes the figure.
    Drag({100, 90}, {12, 12});
    ASSERT_EQ(controller.Figures().size(), 1U);
    EXPECT_TRUE(Bezier(0).IsFinalSegmentClosing());
    // The release at (12, 12) snaps to the start node and does not move it.
    EXPECT_EQ(Bezier(0).Start, (Vector2{10, 10}));
}

TEST_F(DrawingTest, SwitchingOffDiscardsEverything) {
    Click({10, 10});
    Click({100, 10});
    Click({100, 100});
    // Finishing the figure first shows that switching off drops completed figures too, not just
    // one in progress.
    controller.EndDrawFigure();
    EXPECT_TRUE(viewModel.HasSelection());
    controller.SetIsEnabled(false);
    EXPECT_FALSE(viewModel.HasSelection());
    EXPECT_TRUE(controller.Figures().empty());
    EXPECT_TRUE(controller.Handles().Handles().empty());
}

/// A closed square of straight corners and a rectangle, in Edit path.
class PathEditTest : public DrawingTest {
protected:
    // The square becomes figure 0 and the rectangle figure 1, and the tests rely on this order. A
    // node's index is that of the segment it ends: (200, 100) is node 0, (200, 200) node 1 and
    // (100, 200) node 2, while the start (100, 100) ends the closing segment. The square must be
    // ended before the rectangle is drawn.
    PathEditTest() {
        for (const Vector2 node : {Vector2{100, 100}, Vector2{200, 100}, Vector2{200, 200}, Vector2{100, 200}})
            Click(node);
        controller.EndDrawFigure();
        viewModel.SetSelectedSubTool(SubTool::Rectangle);
        Drag({250, 50}, {350, 150});
        viewModel.SetSelectedSubTool(SubTool::EditPath);
    }

    // Holds only while the square exists; once that is deleted, the rectangle is figure 0 and
    // at(1) throws.
    const CustomDrawRectangleFigure& Rectangle() const {
        return dynamic_cast<const CustomDrawRectangleFigure&>(*controller.Figures().at(1));
    }
};

TEST_F(PathEditTest, TappingNodesSelectsThem) {
    Click({200, 100}); // node 0 of the square
    EXPECT_EQ(controller.SelectedPathEditNode(), (Controller::SelectedPathEditNodeIndex{0, 0}));
    EXPECT_EQ(viewModel.SelectedEditNode(), SelectedEditNodeType::Bezier);
    EXPECT_TRUE(viewModel.SelectedEditNodeCanInsertBefore());
    EXPECT_TRUE(viewModel.SelectedEditNodeCanInsertAfter()) << "every node of a closed figure can do both";

    Click({350, 150}); // a corner of the rectangle selects it whole
    // A shape has no nodes to pick one by one, so the selection names the figure and leaves the
    // node empty.
    EXPECT_EQ(controller.SelectedPathEditNode(), (Controller::SelectedPathEditNodeIndex{1, std::nullopt}));
    EXPECT_EQ(viewModel.SelectedEditNode(), SelectedEditNodeType::Shape);
    EXPECT_TRUE(viewModel.SelectedEditNodeCanDelete());
    EXPECT_FALSE(viewModel.SelectedEditNodeCanInsertBefore());
    // Each selected handle adds 1. The square's handles are in the same list, so a total of 4 also
    // means that none of them is still selected.
    int filled = 0;
    for (const auto& handle : controller.Handles().Handles())
        filled += handle.IsSelected;
    EXPECT_EQ(filled, 4) << "all four corners show selected";

    Click({20, 280}); // beside the figures
    EXPECT_EQ(controller.SelectedPathEditNode(), std::nullopt);
    EXPECT_EQ(viewModel.SelectedEditNode(), std::nullopt);
}

TEST_F(PathEditTest, ATapOnTheImageDropsTheSelectionInAnySubTool) {
    Click({200, 100});
    ASSERT_TRUE(controller.SelectedPathEditNode());
    viewModel.SetSelectedSubTool(SubTool::BezierCurve);
    EXPECT_TRUE(controller.SelectedPathEditNode()) << "the selection survives a change of sub-tool";
    Click({20, 280});
    // The controller's selection and the view model's copy of it must be cleared together, so both
    // are checked.
    EXPECT_EQ(controller.SelectedPathEditNode(), std::nullopt);
    EXPECT_EQ(viewModel.SelectedEditNode(), std::nullopt);
}

TEST_F(PathEditTest, DragsStartAfterAWholeViewUnit) {
    // The threshold holds for each axis alone: (0.9, 0.9) is about 1.27 long and still no drag,
    // while a full unit along one axis is.
    for (const auto& [move, moves] :
         std::initializer_list<std::pair<Vector2, bool>>{{{0.9F, 0.9F}, false}, {{1, 0}, true}, {{0, -1}, true}}) {
        // Copied, as the drag changes the node itself. Read again for each case, because a case
        // that moves the node leaves it there: the last one starts at (201, 100).
        const Vector2 before = Bezier(0).Segments[0].End;
        now += 1000;
        controller.PointerPressed(View(before), Qt::LeftButton, now);
        controller.PointerMoved(View(before) + move);
        controller.PointerReleased(View(before) + move, false);
        EXPECT_EQ(Bezier(0).Segments[0].End, moves ? before + move : before) << move.X << "," << move.Y;
    }
}

TEST_F(PathEditTest, RectangleCornersClipAndNeverFlip) {
    viewModel.SetClipToEdge(true);
    Drag({350, 150}, {500, 400});
    // The corner is held at (400, 300), so the size from (250, 50) becomes 150 x 250.
    EXPECT_EQ(Rectangle().Rectangle, Rect(250, 50, 150, 250)) << "held on the image";
    viewModel.SetClipToEdge(false);
    Drag({250, 50}, {500, 60}); // the top left past the right edge
    // The left edge stops at the right one, x = 400, which gives width 0 and not a negative one.
    // The top still follows to 60, and the height is 300 - 60 = 240.
    EXPECT_EQ(Rectangle().Rectangle, Rect(400, 60, 0, 240));
}

TEST_F(PathEditTest, DeleteAndInsertKeepTheSelectionOnItsNode) {
    EXPECT_TRUE(controller.HandleDeleteKeyPressed()) << "taken in Edit path even without a selection";
    Click({100, 200}); // node 2
    // Splits the segment from (200, 200) to (100, 200) in its middle. The new node takes index 2,
    // so the selected one moves up to 3 and the selection must move with it.
    viewModel.InvokePathEditNodeAction(PathEditNodeAction::InsertBefore);
    EXPECT_EQ(Bezier(0).Segments.size(), 5U);
    EXPECT_EQ(Bezier(0).Segments[2].End, (Vector2{150, 200}));
    EXPECT_EQ(controller.SelectedPathEditNode(), (Controller::SelectedPathEditNodeIndex{0, 3}));
    EXPECT_TRUE(controller.HandleDeleteKeyPressed());
    EXPECT_EQ(Bezier(0).Segments.size(), 4U);
    EXPECT_EQ(Bezier(0).Segments[2].End, (Vector2{150, 200})) << "the selected node went, not the inserted one";
    EXPECT_EQ(controller.SelectedPathEditNode(), std::nullopt);

    // Deleting the square's nodes down to two segments deletes the figure, and the rectangle moves down.
    Click({350, 150});
    // The rectangle was selected just before, so this also shows that the selection passes from
    // one figure to the other and that Delete acts on the latest.
    Click({200, 100});
    EXPECT_TRUE(controller.HandleDeleteKeyPressed());
    Click({200, 200});
    EXPECT_TRUE(controller.HandleDeleteKeyPressed());
    // The square's figure outlasts these two deletions; the next one removes it whole, with the
    // nodes it had left.
    EXPECT_EQ(controller.Figures().size(), 2U);
    Click({150, 200});
    EXPECT_TRUE(controller.HandleDeleteKeyPressed());
    ASSERT_EQ(controller.Figures().size(), 1U);
    EXPECT_NE(dynamic_cast<const CustomDrawRectangleFigure*>(controller.Figures()[0].get()), nullptr);
}

TEST_F(PathEditTest, ClearForgetsTheSelectedNode) {
    Click({200, 100});
    ASSERT_TRUE(controller.SelectedPathEditNode());
    controller.Clear();
    EXPECT_EQ(controller.SelectedPathEditNode(), std::nullopt);
    EXPECT_EQ(viewModel.SelectedEditNode(), std::nullopt);
    // Edit path may take the key even with nothing selected, so either return value is fine here,
    // as long as no figure is left.
    EXPECT_FALSE(controller.HandleDeleteKeyPressed() && !controller.Figures().empty());
}

TEST_F(PathEditTest, RetypingAndSnappingHandles) {
    Click({200, 100});
    viewModel.SetSelectedBezierCurveNodeType(Type::Smooth);
    const auto& node = Bezier(0).Segments[0];
    EXPECT_EQ(node.EndNodeType, Type::Smooth);
    // Making the node smooth must pull its handle away from it, or there would be nothing to drag
    // below.
    ASSERT_NE(node.Control2, node.End);
    viewModel.SetSelectedBezierCurveNodeType(Type::Corner);
    // Let go within 5 view units of its node, a corner's handle goes onto the node and disappears.
    const Vector2 handle = Bezier(0).Segments[0].Control2;
    // (203, 97) is about 4.2 units from the node at (200, 100), inside the limit of 5. The
    // handle's place was copied before, since this drag changes it.
    Drag(handle, {203, 97});
    EXPECT_EQ(Bezier(0).Segments[0].Control2, (Vector2{200, 100}));
}

// Shows a 4000 x 3000 image at scale 0.1, so one view unit is ten image pixels. The fill is
// attached before the controller is switched on, and the controller is declared last because it is
// built from the members above.
class GradientTest : public testing::Test {
protected:
    using Id = EffectMaskOverlayDrawGradientController::GradientEditNodeIdentifier;
    using N = EffectMaskOverlayGradientFillViewModel::Number;

    GradientTest() {
        layout.ImageSize = {4000, 3000};
        layout.Scale = 0.1;
        controller.SetCurrentGradientFillViewModel(&fill);
        controller.SetIsEnabled(true);
    }

    Vector2 View(Vector2 image) const {
        return layout.ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(image);
    }
    // Takes view points, unlike the drawing fixture's Drag, so the tests convert image points with
    // View first.
    void DragView(Vector2 from, Vector2 to) {
        controller.PointerPressed(from, Qt::LeftButton);
        controller.PointerMoved(to);
        controller.PointerReleased(to, false);
    }

    FakeLayout layout;
    EffectMaskOverlayGradientToolsViewModel tools;
    EffectMaskOverlayGradientFillViewModel fill;
    EffectMaskOverlayCommonPathStylesCache styles;
    EffectMaskOverlayDrawGradientController controller{tools, layout, styles};
};

TEST_F(GradientTest, ANewFillTypeGetsGeometryOfTheImage) {
    controller.SetIsEnabled(false); // the side panel's choice works with the tool off
    fill.SetFillType(EffectMaskOverlayFillType::LinearGradient);
    // The line runs up the middle of the image, from the bottom edge at y = 3000 to the top at 0.
    EXPECT_EQ(fill.Value(N::LinearGradientStartX), 2000);
    EXPECT_EQ(fill.Value(N::LinearGradientStartY), 3000);
    EXPECT_EQ(fill.Value(N::LinearGradientEndY), 0);
    fill.SetFillType(EffectMaskOverlayFillType::RadialGradient);
    EXPECT_EQ(fill.Value(N::RadialGradientCenterX), 2000);
    EXPECT_EQ(fill.Value(N::RadialGradientCenterY), 1500);
    // Half the image's width and height, so that the ellipse touches all four edges.
    EXPECT_EQ(fill.Value(N::RadialGradientRadiusX), 2000);
    EXPECT_EQ(fill.Value(N::RadialGradientRadiusY), 1500);
    EXPECT_TRUE(controller.Handles().Handles().empty()) << "no handles while off";

    // Loading stored data keeps its geometry.
    fill.SetValue(N::RadialGradientRadiusX, 10);
    // The radius of 10 is far from the 2000 that a new radial fill gets, so a reset during the two
    // changes of type would show.
    fill.IsLoadingData = true;
    fill.SetFillType(EffectMaskOverlayFillType::LinearGradient);
    fill.SetFillType(EffectMaskOverlayFillType::RadialGradient);
    EXPECT_EQ(fill.Value(N::RadialGradientRadiusX), 10);
}

TEST_F(GradientTest, RadiusHandlesSetTheRadiusAndTurnTheEllipse) {
    fill.SetFillType(EffectMaskOverlayFillType::RadialGradient);
    ASSERT_EQ(controller.Handles().Handles().size(), 3U);
    // The X radius handle from the right of the centre to straight below it: rotation 90, the same radius.
    DragView(View({4000, 1500}), View({2000, 3500}));
    // The pointer ends 3500 - 1500 = 2000 below the centre, so the length is unchanged and only
    // the direction turns; with y pointing down, straight below is 90 degrees. Conversion through
    // the scale of 0.1 rounds, hence the tolerances.
    EXPECT_NEAR(fill.Value(N::RadialGradientRadiusX), 2000, 1e-2);
    EXPECT_NEAR(fill.Value(N::RadialGradientRotation), 90, 1e-3);
    const auto points = controller.GetHandlePoints();
    EXPECT_NEAR(points[1].second.X, 2000, 1e-2);
    EXPECT_NEAR(points[1].second.Y, 3500, 1e-2);

    // With the aspect locked the other radius follows.
    fill.SetValue(N::RadialGradientRotation, 0);
    // The lock keeps the ratio of the radii, 2000 to 1500: halving the first to 1000 takes the
    // second to 750.
    tools.SetIsRadialGradientAspectRatioLocked(true);
    DragView(View({4000, 1500}), View({3000, 1500}));
    EXPECT_NEAR(fill.Value(N::RadialGradientRadiusX), 1000, 1e-2);
    EXPECT_NEAR(fill.Value(N::RadialGradientRadiusY), 750, 1e-2);
}

// A circle that reaches out of the picture keeps its handle at the end of its radius, where it marks the circle: the
// view's zoom and pan bring it within reach, and a drag of it moves the radius by as much as the pointer.
TEST_F(GradientTest, ARadiusHandlePastThePicturesEdgeStaysAtTheEndOfItsRadius) {
    fill.SetFillType(EffectMaskOverlayFillType::RadialGradient);
    fill.SetValue(N::RadialGradientRadiusX, 1750);
    fill.SetValue(N::RadialGradientRadiusY, 1750);
    const auto points = controller.GetHandlePoints();
    ASSERT_EQ(points.size(), 3U);
    // From the centre (2000, 1500), the X handle lies 1750 to the right, at 3750, and the Y handle
    // 1750 upwards, at 1500 - 1750 = -250.
    EXPECT_NEAR(points[1].second.X, 3750, 1e-2);
    EXPECT_NEAR(points[2].second.X, 2000, 1e-2);
    EXPECT_NEAR(points[2].second.Y, -250, 1e-2) << "above the picture, as far from the centre as the other";

    // Moves 100 pixels further out along the handle's own axis, so the radius grows from 1750 to
    // 1850 and the rotation stays at 0.
    DragView(View({2000, -250}), View({2000, -350}));
    EXPECT_NEAR(fill.Value(N::RadialGradientRadiusY), 1850, 1e-2);
    EXPECT_NEAR(fill.Value(N::RadialGradientRotation), 0, 1e-3);
}

TEST_F(GradientTest, FillStopsMoveAlongTheirAxisUpToTheirNeighbours) {
    fill.SetFillType(EffectMaskOverlayFillType::LinearGradient); // from (2000, 3000) up to (2000, 0)
    auto stops = EffectMaskOverlayGradientFillViewModel::CreateInitialFillStops();
    // The new stop goes between the two initial ones, as the drag limits below depend on its
    // neighbours in the list.
    stops.insert(stops.begin() + 1, std::make_shared<EffectMaskOverlayFillStopViewModel>(50, 50));
    fill.SetFillStops(stops);
    tools.SetSelectedSubTool(EffectMaskOverlayDrawGradientSubTool::FillStops);
    ASSERT_EQ(controller.Handles().Handles().size(), 3U);

    // The axis is 3000 pixels long, so one percent is 30: position 50 lies at y = 1500, and y =
    // 1200 is position 60.
    DragView(View({2000, 1500}), View({2000, 1200})); // 10 % of the axis towards its end
    EXPECT_NEAR(fill.FillStops()[1]->Position(), 60, 1e-3);
    // y = -500 would lie beyond the end of the axis. The stop is held at the neighbour's position,
    // which is exactly 100.
    DragView(View({2000, 1200}), View({2000, -500})); // stops at its neighbour
    EXPECT_EQ(fill.FillStops()[1]->Position(), 100);
    // A tap selects a stop; Delete deletes it.
    DragView(View({2000, 3000}), View({2000, 3000}));
    EXPECT_EQ(fill.SelectedFillStopIndex(), 0);
    EXPECT_TRUE(controller.HandleDeleteKeyPressed());
    EXPECT_EQ(fill.FillStops().size(), 2U);

    fill.SetFillType(EffectMaskOverlayFillType::RadialGradient);
    // The local list still has three stops, although one was deleted from the fill, so two axes
    // give six handles.
    fill.SetFillStops(stops);
    EXPECT_EQ(controller.Handles().Handles().size(), 6U) << "each stop on both radius axes";
    tools.SetSelectedSubTool(EffectMaskOverlayDrawGradientSubTool::GradientProperties);
    EXPECT_FALSE(controller.HandleDeleteKeyPressed());
}

TEST_F(GradientTest, AFillOffsetStartsBesideTheCentre) {
    fill.SetFillType(EffectMaskOverlayFillType::RadialGradient);
    layout.Scale = 1;
    fill.SetValue(N::RadialGradientCenterX, 290);
    fill.SetValue(N::RadialGradientCenterY, 180); // view (300, 200)
    fill.SetRadialGradientHasFillOffset(true);
    const auto points = controller.GetHandlePoints();
    // The offset handle takes index 1 in the list, where the X radius handle is while there is no
    // offset.
    ASSERT_EQ(points[1].first, Id::OriginOffset);
    // The handle starts 20 view units to the right of the centre at (300, 200) and 20 above it, so
    // that it does not cover the centre's handle.
    EXPECT_EQ(View(points[1].second), (Vector2{320, 180}));
}

/// A picture of 100 x 100, red on the left half and blue on the right, shown at scale 1 from view (10, 20).
class ThresholdTest : public testing::Test {
protected:
    using Threshold = EffectMaskOverlayThresholdSelectController;

    ThresholdTest() {
        layout.ImageSize = {100, 100};
        controller.SetIsEnabled(true);
    }

    /// A click at an image point, moved by `move` view units before its release; waits for the computation.
    void Click(Vector2 image, Vector2 move = {}) {
        const Vector2 view = layout.ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(image);
        controller.PointerPressed(view, Qt::LeftButton);
        controller.PointerReleased(view + move, false);
        ASSERT_TRUE(WaitUntil([&] { return !controller.IsComputing(); }));
    }
    // The bounds are in the selection's own pixels, and its scale turns them into image pixels.
    // Without a selection the width is 0.
    float SelectedWidth() const {
        return controller.Selection() ? controller.Selection()->UsedBounds.Width * controller.Selection()->Scale.X : 0;
    }

    FakeLayout layout;
    EffectMaskOverlayThresholdSelectViewModel viewModel;
    EffectMaskOverlayCommonPathStylesCache styles;
    int renders = 0;
    bool isShown = true;
    ImagePyramidPtr picture =
        MakeImage({100, 100}, [](int x, int) { return x < 50 ? Samples{1, 0, 0, 1} : Samples{0, 0, 1, 1}; });
    // Gives the controller the picture's render on demand, or nothing while no still picture is
    // shown. `renders` counts how often the render is really asked for, which is how the tests see
    // whether a kept one was used. The task is complete when returned.
    Threshold controller{viewModel, layout, styles, [this]() -> std::optional<Threshold::Source> {
                             if (!isShown)
                                 return std::nullopt;
                             return Threshold::Source{1, 0, [this] {
                                                          ++renders;
                                                          return Task<ImagePyramidPtr>::FromResult(picture);
                                                      }};
                         }};
};

TEST_F(ThresholdTest, AClickSelectsTheSimilarArea) {
    Click({10, 30});
    ASSERT_TRUE(controller.Selection());
    EXPECT_TRUE(viewModel.HasSelection());
    EXPECT_FALSE(viewModel.IsThresholdSelectOperationInProgress());
    // The red half is 50 pixels wide; one pixel of tolerance leaves room for rounding at its edge.
    EXPECT_NEAR(SelectedWidth(), 50, 1);
    Click({80, 30});
    // Scale and offset together turn the left bound into an image coordinate: the blue half starts
    // at x = 50.
    EXPECT_NEAR(controller.Selection()->UsedBounds.X * controller.Selection()->Scale.X +
                    controller.Selection()->Offset.X,
                50, 1);
    EXPECT_EQ(renders, 1) << "the render is kept for the same picture";

    // A new option computes again from the same point, on the kept render.
    viewModel.SetThresholdSelectChannelIndex(6); // Hue
    // The option is set without a click, so the helper's wait does not cover it and the test waits
    // itself.
    ASSERT_TRUE(WaitUntil([&] { return !controller.IsComputing(); }));
    EXPECT_TRUE(controller.Selection());
    EXPECT_EQ(renders, 1);

    // Switching the tool off drops the selection and, when it comes back, the render.
    controller.SetIsEnabled(false);
    EXPECT_FALSE(viewModel.HasSelection());
    controller.SetIsEnabled(true);
    Click({10, 30});
    EXPECT_EQ(renders, 2);
}

// The outline of a pick on red is dashed white and black, as every selection is, and so shows on any picture.
TEST_F(ThresholdTest, TheOutlineIsDashedWhiteAndBlack) {
    Click({10, 30});
    ASSERT_TRUE(controller.Selection());
    QImage view(100, 100, QImage::Format_ARGB32_Premultiplied);
    const auto drawnColours = [&] {
        // Starts from plain red on each attempt, so that nothing of an earlier drawing is counted.
        view.fill(Qt::red);
        QPainter painter(&view);
        controller.Draw(painter, QTransform());
        // The painter must be finished before the pixels are read.
        painter.end();
        std::set<QRgb> colours;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                colours.insert(view.pixel(x, y));
        colours.erase(qRgb(255, 0, 0));
        return colours;
    };
    std::set<QRgb> colours;
    // The outline may be ready later than the selection, so drawing is repeated until something
    // other than the background appears.
    ASSERT_TRUE(WaitUntil([&] { return !(colours = drawnColours()).empty(); }));
    // An exact match also rules out blended pixels: an outline smoothed into the red would add
    // further colours.
    EXPECT_EQ(colours, (std::set<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}));
}

TEST_F(ThresholdTest, WhatIsNoClick) {
    struct Case {
        Vector2 Image, Move;
        bool Selects;
    };
    // The limit of 5 holds for each axis alone: (5, -5) is about 7.1 long and still a click.
    for (const auto& [image, move, selects] : std::initializer_list<Case>{
             {{10, 30}, {5, -5}, true},    // 5 view units still click
             {{10, 30}, {5.5F, 0}, false}, // more is a drag
             {{-2, 30}, {}, true},         // 2 pixels outside: the edge
             {{-2.5F, 30}, {}, false},     // further out: nothing
         }) {
        // Selects first, so that the rows expecting nothing show that the earlier selection is
        // dropped, not merely that no new one is made.
        Click({10, 30});
        Click(image, move);
        EXPECT_EQ(controller.Selection().has_value(), selects) << image.X << " " << move.X;
    }
    isShown = false; // a video, or an animation that plays
    Click({10, 30});
    EXPECT_FALSE(controller.Selection());
}

TEST(EffectMaskPan, PansFromAWholeViewPixel) {
    EffectMaskOverlayPanController pan;
    QSignalSpy spy(&pan, &EffectMaskOverlayPanController::PanRequested);
    // The return value tells the caller whether the press was taken: it takes a right press, and
    // only while switched on.
    EXPECT_FALSE(pan.HandlePointerPressed(Qt::RightButton, {10, 10})) << "switched off";
    pan.SetIsEnabled(true);
    EXPECT_FALSE(pan.HandlePointerPressed(Qt::LeftButton, {10, 10}));
    pan.HandlePointerMoved({30, 30});
    EXPECT_EQ(spy.count(), 0) << "a left drag never pans";

    EXPECT_TRUE(pan.HandlePointerPressed(Qt::RightButton, {10, 10}));
    // 0.9 on both axes is about 1.27 long but less than a whole pixel along either, so no pan
    // begins.
    pan.HandlePointerMoved({10.9F, 10.9F});
    EXPECT_EQ(spy.count(), 0);
    pan.HandlePointerMoved({11, 10.5F});
    pan.HandlePointerMoved({15, 12});
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].value<Vector2>(), (Vector2{1, 0.5F})) << "the whole movement from the press";
    // Later signals carry the movement since the one before: (15, 12) less (11, 10.5).
    EXPECT_EQ(spy[1][0].value<Vector2>(), (Vector2{4, 1.5F}));
    EXPECT_TRUE(pan.HandlePointerReleased());
    pan.HandlePointerMoved({30, 30});
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(pan.HandlePointerPressed(Qt::RightButton, {10, 10}));
    // The press was taken, but without a movement no pan began, so the release reports false.
    EXPECT_FALSE(pan.HandlePointerReleased()) << "a release that began no pan";
}

} // namespace
} // namespace Vistaloom::Testing
