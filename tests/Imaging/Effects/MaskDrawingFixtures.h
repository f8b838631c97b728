// What the tests of drawn figures share.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"

#include <vector>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {

MATCHER_P2(NearPoint, expected, tolerance, "") {
    return std::abs(arg.X - expected.X) <= tolerance && std::abs(arg.Y - expected.Y) <= tolerance;
}

inline CustomDrawBezierSegment Line(Vector2 from, Vector2 to,
                                    BezierCurveNodeType type = BezierCurveNodeType::StraightCorner) {
    return {from, to, to, type};
}

/// An open path of straight corners through the points, as the pointer gives a freehand stroke.
inline CustomDrawBezierFigure Polyline(const std::vector<Vector2>& points) {
    CustomDrawBezierFigure figure;
    figure.Start = points.front();
    for (std::size_t i = 1; i < points.size(); ++i)
        figure.Segments.push_back(Line(points[i - 1], points[i]));
    return figure;
}

} // namespace Vistaloom::Testing
