#include "Imaging/Effects/MaskDrawingFixtures.h"
#include "Imaging/Effects/Masks/Drawing/EffectMaskOverlayDrawingMathHelper.h"
#include "Imaging/Effects/Masks/Drawing/FreehandStrokeSmoother.h"

#include <numbers>
#include <random>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using namespace EffectMaskOverlayDrawingMathHelper;
using Type = BezierCurveNodeType;
using Segment = CustomDrawBezierSegment;

constexpr float pi = std::numbers::pi_v<float>;

/// A freehand stroke as the pointer gives it: one straight segment per point.
CustomDrawBezierFigure Stroke(const std::vector<Vector2>& points) {
    return Polyline(points);
}

std::vector<Vector2> Nodes(const CustomDrawBezierFigure& figure) {
    std::vector<Vector2> nodes{figure.Start};
    for (const Segment& segment : figure.Segments)
        nodes.push_back(segment.End);
    return nodes;
}

TEST(MaskDrawing, PointsAreEqualWithinARelativeTolerance) {
    struct Case {
        Vector2 A, B;
        bool Equal;
    };
    for (const auto& [a, b, equal] : std::initializer_list<Case>{
             {{1000, 5}, {1000.05F, 5}, true},
             {{1000, 5}, {1000.2F, 5}, false},
             {{0, 0}, {0.00001F, 0}, false},
             {{0, 0}, {0, 0}, true},
             {{3, -7}, {3, 7}, false},
         })
        EXPECT_EQ(CustomDrawFigure::ArePointsEffectivelyEqual(a, b), equal) << a.X << "," << a.Y << " " << b.X;
}

TEST(MaskDrawing, BezierFigureClosesOnItsStartAndClonesApart) {
    CustomDrawBezierFigure figure;
    figure.Start = {10, 10};
    EXPECT_FALSE(figure.IsFinalSegmentClosing());
    figure.Segments.push_back(Line({10, 10}, {50, 10}));
    EXPECT_FALSE(figure.IsFinalSegmentClosing());
    EXPECT_TRUE(figure.WillNewGivenSegmentBeClosing(Line({50, 10}, {10.0005F, 10})));
    EXPECT_FALSE(figure.IsFinalSegmentClosing()) << "the list is not looked at";
    figure.Segments.push_back(Line({50, 10}, {10, 10}, Type::Smooth));
    EXPECT_TRUE(figure.IsFinalSegmentClosing());

    const auto copy = figure.CloneBezier();
    figure.Segments[0].End = {99, 99};
    figure.Start = {1, 1};
    EXPECT_EQ(copy->Start, (Vector2{10, 10}));
    ASSERT_EQ(copy->Segments.size(), 2U);
    EXPECT_EQ(copy->Segments[0].End, (Vector2{50, 10}));
    EXPECT_EQ(copy->Segments[1].EndNodeType, Type::Smooth);

    CustomDrawRectangleFigure rectangle({1, 2, 3, 4});
    EXPECT_EQ(dynamic_cast<CustomDrawRectangleFigure&>(*rectangle.Clone()).Rectangle, Rect(1, 2, 3, 4));
    EXPECT_NE(dynamic_cast<CustomDrawBezierFigure*>(figure.Clone().get()), nullptr);
}

TEST(MaskDrawing, EllipseAxisEndsTurnTheEllipse) {
    CustomDrawEllipseFigure ellipse;
    ellipse.Center = {100, 50};
    ellipse.RadiusX = 20;
    ellipse.RadiusY = 10;
    EXPECT_THAT(ellipse.Axis1End(), NearPoint(Vector2{120, 50}, 1e-4F));
    EXPECT_THAT(ellipse.Axis2End(), NearPoint(Vector2{100, 60}, 1e-4F));

    struct Case {
        Vector2 Offset;
        float Rotation;
    };
    for (const auto& [offset, rotation] :
         std::initializer_list<Case>{{{0, 7}, 0}, {{0, -7}, pi}, {{7, 0}, -pi / 2}, {{-7, 0}, pi / 2}}) {
        ellipse.SetAxis2End(ellipse.Center + offset);
        EXPECT_NEAR(ellipse.Rotation, rotation, 1e-6) << offset.X << "," << offset.Y;
        EXPECT_FLOAT_EQ(ellipse.RadiusY, 7);
        EXPECT_FLOAT_EQ(ellipse.RadiusX, 20) << "the other radius stays";
        EXPECT_THAT(ellipse.Axis2End(), NearPoint(ellipse.Center + offset, 1e-4F));
    }

    ellipse.SetAxis1End({100, 80});
    EXPECT_NEAR(ellipse.Rotation, pi / 2, 1e-6);
    EXPECT_FLOAT_EQ(ellipse.RadiusX, 30);
    EXPECT_FLOAT_EQ(ellipse.RadiusY, 7);
    EXPECT_THAT(ellipse.Axis2End(), NearPoint(Vector2{93, 50}, 1e-4F)) << "the second axis turned along";
    EXPECT_EQ(ellipse.Center, (Vector2{100, 50}));
}

TEST(MaskDrawing, CubicPointsAndTangents) {
    const Vector2 s{0, 0}, c1{0, 30}, c2{30, 30}, e{30, 0};
    struct Case {
        float T;
        Vector2 Point, Derivative;
    };
    for (const auto& [t, point, derivative] : std::initializer_list<Case>{
             {0, s, {0, 90}},
             {-3, s, {0, 90}},
             {0.5F, {15, 22.5F}, {45, 0}},
             {1, e, {0, -90}},
             {7, e, {0, -90}},
         }) {
        EXPECT_THAT(EvaluateCubicBezierSegment(s, c1, c2, e, t), NearPoint(point, 1e-4F)) << t;
        EXPECT_THAT(EvaluateCubicBezierSegmentDerivative(s, c1, c2, e, t), NearPoint(derivative, 1e-4F)) << t;
    }
}

TEST(MaskDrawing, SplittingASegment) {
    const Segment straight = Line({0, 0}, {100, 0});
    for (const float t : {0.0F, 1.0F, -1.0F, 2.0F})
        EXPECT_THAT(SplitCubicBezierSegment({0, 0}, Type::StraightCorner, straight, 1, t, 5),
                    testing::ElementsAre(straight));

    // A straight segment between straight corners gets a straight corner with its handles on the new node.
    auto halves = SplitCubicBezierSegment({0, 0}, Type::StraightCorner, straight, 1, 0.5F, 5);
    EXPECT_THAT(halves, testing::ElementsAre(Segment{{0, 0}, {50, 0}, {50, 0}, Type::StraightCorner},
                                             Segment{{50, 0}, {100, 0}, {100, 0}, Type::StraightCorner}));
    halves = SplitCubicBezierSegment({0, 0}, Type::Corner, straight, 1, 0.5F, 5);
    EXPECT_EQ(halves[0].EndNodeType, Type::Smooth) << "a corner beside it makes the new node smooth";

    // A curve: handles along the tangent, 8 marker radii at most in view pixels, half the way to a neighbour at most,
    // never under 2 radii; the outer handles stay.
    const Segment curve{{0, 300}, {1000, 300}, {1000, 0}, Type::Symmetric};
    struct Case {
        float Scale;
        double Radius;
        float Length;
    };
    for (const auto& [scale, radius, length] : std::initializer_list<Case>{
             {1, 5, 40},    // 8 radii
             {4, 5, 10},    // 8 radii in view pixels are 10 image pixels
             {0, 5, 40},    // no scale counts as 1
             {1, 200, 400}, // half the way along the tangent to the nearer neighbour (800 / 2 = 400 < 1600)
             {1, 300, 600}, // but at least 2 radii
         }) {
        halves = SplitCubicBezierSegment({0, 0}, Type::Symmetric, curve, scale, 0.5F, radius);
        ASSERT_EQ(halves.size(), 2U);
        const Vector2 point{500, 225};
        EXPECT_EQ(halves[0].End, point);
        EXPECT_THAT(halves[0].Control2, NearPoint(point - Vector2{length, 0}, 1e-3F)) << scale << " " << radius;
        EXPECT_THAT(halves[1].Control1, NearPoint(point + Vector2{length, 0}, 1e-3F)) << scale << " " << radius;
        EXPECT_EQ(halves[0].Control1, curve.Control1);
        EXPECT_EQ(halves[1].Control2, curve.Control2);
        EXPECT_EQ(halves[1].End, curve.End);
        EXPECT_EQ(halves[1].EndNodeType, Type::Symmetric);
        EXPECT_EQ(halves[0].EndNodeType, Type::Symmetric) << "mirrored between symmetric nodes";
    }
}

TEST(MaskDrawing, HandlesOfAFreehandNode) {
    const auto none = [](Vector2 center) { return AutoSmoothBezierNodeResult{center, center}; };
    // Straight on, and a full reversal (one projection is 0).
    EXPECT_EQ(AutoSmoothFreehandBezierNode({0, 0}, {10, 0}, {20, 0}, 10, 1), none({10, 0}));
    EXPECT_EQ(AutoSmoothFreehandBezierNode({0, 0}, {10, 0}, {0, 0}, 10, 1), none({10, 0}));
    // A right angle has c = 0, so no handles at all.
    EXPECT_EQ(AutoSmoothFreehandBezierNode({0, 0}, {10, 0}, {10, 10}, 10, 1), none({10, 0}));

    // A turn of 60 degrees (c = 0.5): handles along the mean direction, min(half the shorter projection, limit).
    const Vector2 center{100, 0};
    const Vector2 next = center + Vector2{50, 50 * std::sqrt(3.0F)};
    const Vector2 direction = Vector2{1.5F, std::sqrt(3.0F) / 2} / std::sqrt(3.0F);
    struct Case {
        double Amount, Scale;
        float Length; // 0: no handles
    };
    for (const auto& [amount, scale, length] : std::initializer_list<Case>{
             {100, 1, 43.30127F}, // 100 * 0.5 * 4 = 200 > half the projection, 86.6 / 2
             {10, 1, 20},         // 4 * 0.5 * 10
             {0.5, 1, 0},         // 4 * 0.5 * 0.5 = 1 view pixel is not above 1
             {0.6, 1, 2},         // 1.2 view pixels, raised to 2
             {10, 4, 5},          // 20 view pixels are 5 image pixels
             {10, 0, 20},         // no scale counts as 1
         }) {
        const auto handles = AutoSmoothFreehandBezierNode({0, 0}, center, next, amount, scale);
        EXPECT_THAT(handles.PreviousControlPoint, NearPoint(center - direction * length, 1e-3F))
            << amount << " " << scale;
        EXPECT_THAT(handles.NextControlPoint, NearPoint(center + direction * length, 1e-3F)) << amount << " " << scale;
    }

    // The test puts a handle that it finds on the node exactly on it.
    const Vector2 far{100000, 100000};
    const auto tiny = AutoSmoothFreehandBezierNode(far - Vector2{4, 0}, far, far + Vector2{2, 2}, 0.6, 1,
                                                   &CustomDrawFigure::ArePointsEffectivelyEqual);
    EXPECT_EQ(tiny.PreviousControlPoint, far);
    EXPECT_EQ(tiny.NextControlPoint, far);
}

TEST(MaskDrawing, SmoothingLeavesShortOrEmptyRangesAlone) {
    auto figure = Stroke({{0, 0}, {10, 5}, {20, 0}});
    const auto before = figure.Segments;
    SmoothFigureFreehandSegments(nullptr, 0, 1, 1, 1);
    SmoothFigureFreehandSegments(&figure, 1, 1, 1, 1);
    SmoothFigureFreehandSegments(&figure, 2, 1, 1, 1);
    SmoothFigureFreehandSegments(&figure, 1, 9, 1, 1); // clipped to 1..1
    EXPECT_EQ(figure.Segments, before);
    auto single = Stroke({{0, 0}, {10, 5}});
    SmoothFigureFreehandSegments(&single, 0, 1, 1, 1);
    EXPECT_EQ(single.Segments.size(), 1U);
}

TEST(MaskDrawing, SmoothingSimplifiesAStroke) {
    // Points within `amount` of one line make one straight segment; a point on the anchor is dropped.
    auto figure = Stroke({{0, 0}, {0, 0}, {10, 0.5F}, {20, -0.5F}, {30, 0.4F}, {40, 0}});
    SmoothFigureFreehandSegments(&figure, 0, 4, 2, 1);
    EXPECT_THAT(figure.Segments, testing::ElementsAre(Segment{{0, 0}, {40, 0}, {40, 0}, Type::StraightCorner}));

    // The same stroke viewed at 8x deviates by 4 view pixels: every point off the chord becomes a node.
    figure = Stroke({{0, 0}, {10, 0.5F}, {20, -0.5F}, {30, 0.4F}, {40, 0}});
    SmoothFigureFreehandSegments(&figure, 0, 3, 2, 8);
    EXPECT_EQ(Nodes(figure).size(), 5U);

    // Amount 0: a polyline without its exactly collinear points, and no handles.
    figure = Stroke({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 30}});
    SmoothFigureFreehandSegments(&figure, 0, 4, 0, 1);
    EXPECT_THAT(Nodes(figure), testing::ElementsAre(Vector2{0, 0}, Vector2{20, 0}, Vector2{20, 20}, Vector2{10, 30}));
    for (std::size_t i = 0; i < figure.Segments.size(); ++i) {
        EXPECT_EQ(figure.Segments[i].EndNodeType, Type::StraightCorner);
        EXPECT_EQ(figure.Segments[i].Control2, figure.Segments[i].End);
    }
}

TEST(MaskDrawing, SmoothingGivesInnerNodesHandlesAndKeepsTheEnds) {
    // A zigzag: every corner becomes a smooth node; the first handle stays on the start, the last on the end.
    auto figure = Stroke({{0, 0}, {50, 30}, {100, 0}, {150, 30}, {200, 0}});
    figure.Segments.back().EndNodeType = Type::Smooth;
    SmoothFigureFreehandSegments(&figure, 0, 3, 5, 1);
    ASSERT_EQ(figure.Segments.size(), 4U);
    EXPECT_EQ(figure.Segments.front().Control1, (Vector2{0, 0}));
    EXPECT_EQ(figure.Segments.back().Control2, (Vector2{200, 0}));
    EXPECT_EQ(figure.Segments.back().EndNodeType, Type::Corner) << "a last node that had handles becomes a corner";
    for (int n = 0; n < 3; ++n) {
        const Segment& in = figure.Segments[n];
        const Segment& out = figure.Segments[n + 1];
        EXPECT_EQ(in.EndNodeType, Type::Smooth);
        EXPECT_NE(in.Control2, in.End);
        // Both handles on one horizontal line through the node.
        EXPECT_THAT(in.Control2.Y, testing::FloatNear(in.End.Y, 1e-3F));
        EXPECT_THAT(out.Control1.Y, testing::FloatNear(in.End.Y, 1e-3F));
    }
}

TEST(MaskDrawing, SmoothingPieceByPieceKeepsWhatWasDone) {
    // The drawing tool passes only the segments added since the last call.
    auto figure = Stroke({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    SmoothFigureFreehandSegments(&figure, 0, 2, 2, 1);
    ASSERT_EQ(figure.Segments.size(), 1U);
    const auto done = figure.Segments;
    for (const Vector2 point : {Vector2{40, 10}, Vector2{50, 20}, Vector2{60, 30}})
        figure.Segments.push_back(Line(figure.Segments.back().End, point));
    SmoothFigureFreehandSegments(&figure, 1, 3, 2, 1);
    ASSERT_EQ(figure.Segments.size(), 2U);
    EXPECT_EQ(figure.Segments[0], done[0]);
    EXPECT_EQ(figure.Segments[1], (Segment{{30, 0}, {60, 30}, {60, 30}, Type::StraightCorner}));
}

TEST(MaskDrawing, SmoothingWhileDrawingGivesWhatSmoothingAtTheEndGives) {
    // Random walks with straight runs, turns and points that repeat, drawn at several scales and amounts.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-3, 3);
    for (int run = 0; run < 40; ++run) {
        const double amount = run % 4 == 0 ? 0 : run % 5;
        const double scale = 0.25 * (1 + run % 8);
        std::vector<Vector2> points{{500, 500}};
        Vector2 direction{1, 0};
        for (int i = 0; i < 300; ++i) {
            if (i % 37 == 0)
                direction = {step(random), step(random)};
            const Vector2 jitter{step(random) * 0.1F, step(random) * 0.1F};
            points.push_back(i % 23 == 0 ? points.back() : points.back() + direction + jitter);
        }
        // A polygon click first: the stroke starts after the straight segment it added.
        auto atOnce = Stroke(points);
        atOnce.Segments.front().EndNodeType = Type::Corner;
        auto whileDrawn = Stroke({points[0], points[1]});
        whileDrawn.Segments.front().EndNodeType = Type::Corner;
        FreehandStrokeSmoother smoother;
        smoother.Begin(whileDrawn, 1);
        for (std::size_t i = 2; i < points.size(); ++i) {
            whileDrawn.Segments.push_back(Line(points[i - 1], points[i]));
            smoother.Update(whileDrawn, amount, scale);
        }
        smoother.Finish(whileDrawn, amount, scale);
        SmoothFigureFreehandSegments(&atOnce, 1, static_cast<int>(atOnce.Segments.size()) - 1, amount, scale);
        ASSERT_EQ(whileDrawn.Segments, atOnce.Segments) << run;
        if (amount > 0)
            EXPECT_LT(whileDrawn.Segments.size(), points.size() / 2) << run;
    }

    // One segment is left as it is.
    auto single = Stroke({{0, 0}, {5, 5}});
    FreehandStrokeSmoother smoother;
    smoother.Begin(single, 0);
    smoother.Finish(single, 4, 1);
    EXPECT_EQ(single.Segments, Stroke({{0, 0}, {5, 5}}).Segments);
}

} // namespace
} // namespace Vistaloom::Testing
