#include "Imaging/Effects/MaskDrawingFixtures.h"
#include "Imaging/Effects/Masks/Drawing/CustomDrawFigureEditing.h"

#include <numbers>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using namespace CustomDrawFigureEditing;
using Type = BezierCurveNodeType;
using Segment = CustomDrawBezierSegment;
using Side = BezierHandleSide;

MATCHER_P(Near, expected, "") {
    return std::abs(arg.X - expected.X) <= 1e-3F && std::abs(arg.Y - expected.Y) <= 1e-3F;
}

/// A closed path: the last point is the start again.
CustomDrawBezierFigure Polygon(std::vector<Vector2> points) {
    points.push_back(points.front());
    return Polyline(points);
}

/// An open path with handles: each node 0 <= i < 3 at (100 i, 0) with handles 20 to either side.
CustomDrawBezierFigure Curve(Type type) {
    CustomDrawBezierFigure figure;
    figure.StartNodeType = type;
    for (int i = 1; i < 4; ++i)
        figure.Segments.push_back({{100 * (i - 1) + 20.0, 0}, {100 * i - 20.0, 0}, {100.0 * i, 0}, type});
    return figure;
}

TEST(MaskFigureEditing, NodesOfOpenAndClosedPaths) {
    const auto open = Polyline({{0, 0}, {10, 0}, {10, 10}});
    const auto closed = Polygon({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(GetLastBezierNodeIndex(open), 1);
    EXPECT_EQ(GetLastBezierNodeIndex(closed), 1);
    EXPECT_THAT(GetEditPoints(closed), testing::ElementsAre(Vector2{0, 0}, Vector2{10, 0}, Vector2{10, 10}));
    EXPECT_FALSE(GetBezierNode(open, 2));
    EXPECT_FALSE(GetBezierNode(open, -2));

    const auto start = *GetBezierNode(open, -1);
    EXPECT_FALSE(start.IncomingSegment);
    EXPECT_EQ(start.OutgoingSegment, 0);
    EXPECT_EQ(start.PreviousNode, (Vector2{0, 0})) << "the missing side falls back to the start itself";
    const auto last = *GetBezierNode(open, 1);
    EXPECT_FALSE(last.OutgoingSegment);
    EXPECT_EQ(last.NextNode, (Vector2{0, 0})) << "and at the end to the start node";

    const auto dual = *GetBezierNode(closed, -1);
    EXPECT_TRUE(dual.IsDualStartEndNode);
    EXPECT_EQ(dual.IncomingSegment, 2);
    EXPECT_EQ(dual.PreviousNode, (Vector2{10, 10}));

    EXPECT_THAT(GetEditPoints(CustomDrawRectangleFigure({10, 20, 30, 40})),
                testing::ElementsAre(Vector2{10, 20}, Vector2{40, 20}, Vector2{40, 60}, Vector2{10, 60}));
}

TEST(MaskFigureEditing, MovingANodeCarriesItsHandles) {
    auto figure = Curve(Type::Smooth);
    MoveBezierNode(figure, 0, {5, 7}, false, {});
    EXPECT_EQ(figure.Segments[0].Control2, (Vector2{85, 7}));
    EXPECT_EQ(figure.Segments[0].End, (Vector2{105, 7}));
    EXPECT_EQ(figure.Segments[1].Control1, (Vector2{125, 7}));
    EXPECT_EQ(figure.Segments[1].Control2, (Vector2{180, 0}));

    // The dual node of a closed figure moves the start and the last segment's end together.
    auto closed = Polygon({{10, 10}, {50, 10}, {50, 50}});
    MoveBezierNode(closed, -1, {-5, 0}, false, {});
    EXPECT_EQ(closed.Start, (Vector2{5, 10}));
    EXPECT_EQ(closed.Segments.back().End, (Vector2{5, 10}));
    EXPECT_TRUE(closed.IsFinalSegmentClosing());

    // Clipped to the edge: a node on the image stays on it; one outside moves freely.
    auto clipped = Polyline({{90, 50}, {120, 50}});
    EXPECT_EQ(MoveBezierNode(clipped, -1, {30, 0}, true, {100, 100}), (Vector2{10, 0}));
    EXPECT_EQ(clipped.Start, (Vector2{100, 50}));
    MoveBezierNode(clipped, 0, {30, 0}, true, {100, 100});
    EXPECT_EQ(clipped.Segments[0].End, (Vector2{150, 50}));
}

TEST(MaskFigureEditing, DraggingAHandleFollowsTheNodeType) {
    struct Case {
        Type NodeType;
        Vector2 Outgoing; // the other handle of node 0 after its incoming one moved from (80, 0) to (80, 30)
    };
    for (const auto& [type, outgoing] : std::initializer_list<Case>{
             {Type::Smooth, Vector2{100, 0} + Vector2{20, -30} * (20 / std::hypot(20.0, 30.0))},
             {Type::Symmetric, {120, -30}},
             {Type::Corner, {120, 0}},
             {Type::StraightCorner, {120, 0}},
         }) {
        auto figure = Curve(type);
        MoveBezierHandle(figure, 0, Side::Incoming, {0, 30});
        EXPECT_THAT(figure.Segments[0].Control2, Near(type == Type::StraightCorner ? Vector2{80, 0} : Vector2{80, 30}))
            << int(type);
        EXPECT_THAT(figure.Segments[1].Control1, Near(outgoing)) << int(type);
    }
    auto figure = Curve(Type::Symmetric);
    MoveBezierHandle(figure, 1, Side::Outgoing, {0, 10});
    EXPECT_EQ(figure.Segments[1].Control2, (Vector2{180, -10}));
    SetBezierHandleOnNode(figure, 1, Side::Incoming);
    EXPECT_EQ(figure.Segments[1].Control2, (Vector2{200, 0}));
}

TEST(MaskFigureEditing, RectangleCornersNeverFlip) {
    struct Case {
        int Corner;
        Vector2 Delta;
        bool Clip;
        Rect Expected;
    };
    const Rect rectangle{10, 20, 30, 40};
    for (const auto& [corner, delta, clip, expected] : std::initializer_list<Case>{
             {0, {5, 5}, false, {15, 25, 25, 35}},
             {2, {5, 5}, false, {10, 20, 35, 45}},
             {1, {-5, 100}, false, {10, 60, 25, 0}},  // the top stops at the bottom
             {0, {100, 0}, false, {40, 20, 0, 40}},   // the left edge stops at the right one
             {3, {-100, 100}, true, {0, 20, 40, 80}}, // clipped to the 100 x 100 image
             {2, {100, 100}, true, {10, 20, 90, 80}},
         })
        EXPECT_EQ(MoveRectangleCorner(rectangle, corner, delta, clip, {100, 100}), expected) << corner;
    // A corner outside the image moves freely.
    EXPECT_EQ(MoveRectangleCorner({90, 90, 20, 20}, 2, {10, 10}, true, {100, 100}), Rect(90, 90, 30, 30));
}

TEST(MaskFigureEditing, EllipsePointsMoveOrTurnIt) {
    CustomDrawEllipseFigure ellipse;
    ellipse.Center = {50, 50};
    ellipse.RadiusX = 20;
    ellipse.RadiusY = 10;
    MoveEllipsePoint(ellipse, 0, {10, 0}, false, {});
    EXPECT_EQ(ellipse.Center, (Vector2{60, 50}));
    MoveEllipsePoint(ellipse, 1, {-20, 20}, false, {});
    EXPECT_NEAR(ellipse.Rotation, std::numbers::pi / 2, 1e-6);
    EXPECT_FLOAT_EQ(ellipse.RadiusX, 20);
    EXPECT_FLOAT_EQ(ellipse.RadiusY, 10);
    EXPECT_EQ(ellipse.Center, (Vector2{60, 50}));
    MoveEllipsePoint(ellipse, 0, {100, 0}, true, {100, 100});
    EXPECT_EQ(ellipse.Center, (Vector2{100, 50}));
}

TEST(MaskFigureEditing, DeletingNodes) {
    // The middle node of an open path: the merged segment keeps the outer handles.
    auto figure = Curve(Type::Smooth);
    ASSERT_TRUE(DeleteBezierNode(figure, 0));
    EXPECT_THAT(figure.Segments, testing::ElementsAre(Segment{{20, 0}, {180, 0}, {200, 0}, Type::Smooth},
                                                      Segment{{220, 0}, {280, 0}, {300, 0}, Type::Smooth}));
    // The start of an open path: the next node starts it, a corner unless it was a straight one.
    ASSERT_TRUE(DeleteBezierNode(figure, -1));
    EXPECT_EQ(figure.Start, (Vector2{200, 0}));
    EXPECT_EQ(figure.StartNodeType, Type::Corner);
    EXPECT_EQ(figure.Segments.size(), 1U);
    EXPECT_TRUE(DoesDeletingNodeRemoveFigure(figure));

    // The dual node of a closed path: node 0 becomes the dual node and the figure stays closed.
    auto closed = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    closed.Segments[0].EndNodeType = Type::Corner;
    EXPECT_FALSE(DoesDeletingNodeRemoveFigure(closed));
    ASSERT_TRUE(DeleteBezierNode(closed, -1));
    EXPECT_EQ(closed.Start, (Vector2{10, 0}));
    EXPECT_EQ(closed.StartNodeType, Type::Corner);
    EXPECT_TRUE(closed.IsFinalSegmentClosing());
    EXPECT_EQ(closed.Segments.size(), 3U);
    EXPECT_EQ(closed.Segments.back().EndNodeType, Type::Corner);
    EXPECT_TRUE(DoesDeletingNodeRemoveFigure(Polygon({{0, 0}, {10, 0}})));
    EXPECT_FALSE(DeleteBezierNode(closed, 2)) << "no such node";
}

TEST(MaskFigureEditing, InsertingNodes) {
    auto figure = Polyline({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(InsertBezierNode(figure, -1, false, 1, 5), std::nullopt) << "the open start has nothing before it";
    EXPECT_EQ(InsertBezierNode(figure, 1, true, 1, 5), std::nullopt) << "the open end has nothing after it";
    EXPECT_EQ(InsertBezierNode(figure, 0, false, 1, 5), 0);
    EXPECT_THAT(GetEditPoints(figure),
                testing::ElementsAre(Vector2{0, 0}, Vector2{50, 0}, Vector2{100, 0}, Vector2{100, 100}));
    EXPECT_EQ(figure.Segments[0].EndNodeType, Type::StraightCorner);
    EXPECT_EQ(InsertBezierNode(figure, 1, true, 1, 5), 2);
    EXPECT_EQ(figure.Segments[2].End, (Vector2{100, 50}));

    // In a closed figure every node can do both; after the dual node the new node is 0.
    auto closed = Polygon({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(InsertBezierNode(closed, -1, false, 1, 5), 2);
    EXPECT_EQ(closed.Segments[2].End, (Vector2{50, 50}));
    EXPECT_TRUE(closed.IsFinalSegmentClosing());

    struct Case {
        int Selected, Inserted, Count;
        bool Closed;
        int Expected;
    };
    for (const auto& [selected, inserted, count, closedFigure, expected] : std::initializer_list<Case>{
             {1, 2, 4, false, 1}, {1, 1, 4, false, 2}, {-1, 0, 4, true, -1}, {1, 0, 4, true, 2}, {2, 2, 4, true, -1}})
        EXPECT_EQ(PointIndexAfterInsert(selected, inserted, count, closedFigure), expected) << selected << inserted;
}

TEST(MaskFigureEditing, RetypingANode) {
    // The straight corner (100, 0) between (0, 0) and (100, 100) of a closed path, at view scale 1.
    auto closed = Polygon({{0, 0}, {100, 0}, {100, 100}});
    SetBezierNodeType(closed, 0, Type::Smooth, 1, 5);
    EXPECT_THAT(closed.Segments[0].Control2, Near(Vector2{75, -25}));
    EXPECT_THAT(closed.Segments[1].Control1, Near(Vector2{125, 25}));
    EXPECT_EQ(closed.Segments[0].EndNodeType, Type::Smooth);

    // Symmetric: the mean length, mirrored; then smooth from symmetric changes only the type.
    auto figure = Curve(Type::Corner);
    figure.Segments[1].Control1 = {140, 0};
    SetBezierNodeType(figure, 0, Type::Symmetric, 1, 5);
    EXPECT_THAT(figure.Segments[0].Control2, Near(Vector2{70, 0}));
    EXPECT_THAT(figure.Segments[1].Control1, Near(Vector2{130, 0}));
    SetBezierNodeType(figure, 0, Type::Smooth, 1, 5);
    EXPECT_EQ(figure.Segments[0].EndNodeType, Type::Smooth);
    EXPECT_THAT(figure.Segments[1].Control1, Near(Vector2{130, 0}));

    // Any node to a straight corner loses its handles; the start node's type is its own.
    SetBezierNodeType(figure, -1, Type::StraightCorner, 1, 5);
    EXPECT_EQ(figure.StartNodeType, Type::StraightCorner);
    EXPECT_EQ(figure.Segments[0].Control1, (Vector2{0, 0}));
    SetBezierNodeType(figure, 2, Type::StraightCorner, 1, 5);
    EXPECT_EQ(figure.Segments[2].Control2, (Vector2{300, 0}));
}

TEST(MaskFigureEditing, ShapesBecomeCurves) {
    const auto rectangle = ConvertRectangleToCurve({10, 20, 30, 40});
    EXPECT_EQ(rectangle.Start, (Vector2{10, 20}));
    EXPECT_THAT(rectangle.Segments,
                testing::ElementsAre(Line({10, 20}, {40, 20}), Line({40, 20}, {40, 60}), Line({40, 60}, {10, 60})));
    EXPECT_FALSE(rectangle.IsFinalSegmentClosing());

    CustomDrawEllipseFigure ellipse;
    ellipse.RadiusX = ellipse.RadiusY = 100;
    const auto curve = ConvertEllipseToCurve(ellipse);
    EXPECT_EQ(curve.Start, (Vector2{100, 0}));
    ASSERT_EQ(curve.Segments.size(), 4U);
    EXPECT_EQ(curve.Segments[0].Control1, (Vector2{100, 54.858376F}));
    EXPECT_EQ(curve.Segments[0].Control2, (Vector2{54.858376F, 100}));
    EXPECT_THAT(curve.Segments[0].End, Near(Vector2{0, 100}));
    EXPECT_TRUE(curve.IsFinalSegmentClosing());
    EXPECT_EQ(curve.StartNodeType, Type::Smooth);
    for (const auto& segment : curve.Segments)
        EXPECT_EQ(segment.EndNodeType, Type::Smooth);
}

} // namespace
} // namespace Vistaloom::Testing
