// The figures that the mask tools draw: paths of cubic Bezier segments, rectangles and rotated ellipses. All in image
// pixels; plain data, with no drawing and no events.
#pragma once

#include "Platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vistaloom {

class CustomDrawFigure {
public:
    CustomDrawFigure() = default;
    virtual ~CustomDrawFigure() = default;

    /// An independent copy.
    [[nodiscard]] virtual std::unique_ptr<CustomDrawFigure> Clone() const;

    /// The point test of every drawing tool: each coordinate equal within a relative 0.0001, so 0 equals only 0.
    static bool ArePointsEffectivelyEqual(Vector2 point1, Vector2 point2);

protected:
    CustomDrawFigure(const CustomDrawFigure&) = default;
    CustomDrawFigure& operator=(const CustomDrawFigure&) = default;
};

/// How a path node's two handles behave when one of them is dragged.
enum class BezierCurveNodeType : std::int32_t {
    /// No handles: both lie on the node.
    StraightCorner = 0,
    /// The two handles move on their own.
    Corner = 1,
    /// The handles stay on one line through the node, each keeping its length.
    Smooth = 2,
    /// The handles mirror each other.
    Symmetric = 3,
};

/// A cubic segment from the previous node (or the figure's start) to `End`. A handle on its node means that the node
/// has no handle on that side; with both handles on their nodes the segment is straight.
struct CustomDrawBezierSegment {
    /// Belongs to the node where the segment starts.
    Vector2 Control1;
    /// Belongs to `End`.
    Vector2 Control2;
    Vector2 End;
    BezierCurveNodeType EndNodeType = BezierCurveNodeType::StraightCorner;

    bool operator==(const CustomDrawBezierSegment&) const = default;
};

class CustomDrawBezierFigure final : public CustomDrawFigure {
public:
    CustomDrawBezierFigure() = default;

    Vector2 Start;
    BezierCurveNodeType StartNodeType = BezierCurveNodeType::StraightCorner;
    /// Edited in place.
    std::vector<CustomDrawBezierSegment> Segments;

    /// The path is closed: its last segment ends on `Start`.
    [[nodiscard]] bool IsFinalSegmentClosing() const;
    /// Whether appending `givenSegment` would close the path.
    [[nodiscard]] bool WillNewGivenSegmentBeClosing(const CustomDrawBezierSegment& givenSegment) const;

    [[nodiscard]] std::unique_ptr<CustomDrawFigure> Clone() const override;
    [[nodiscard]] std::unique_ptr<CustomDrawBezierFigure> CloneBezier() const;
};

/// Axis-aligned.
class CustomDrawRectangleFigure final : public CustomDrawFigure {
public:
    CustomDrawRectangleFigure() = default;
    explicit CustomDrawRectangleFigure(Rect rectangle) : Rectangle(rectangle) {}

    Rect Rectangle;

    [[nodiscard]] std::unique_ptr<CustomDrawFigure> Clone() const override;
};

class CustomDrawEllipseFigure final : public CustomDrawFigure {
public:
    CustomDrawEllipseFigure() = default;

    Vector2 Center;
    /// The semi-axis along the rotated X direction.
    float RadiusX = 0;
    /// The semi-axis along the rotated Y direction.
    float RadiusY = 0;
    /// Radians; turns the X axis towards the Y axis.
    float Rotation = 0;

    /// The ends of the two semi-axes. Setting one turns the whole ellipse about its centre and sets that radius; the
    /// other radius and the centre stay.
    [[nodiscard]] Vector2 Axis1End() const;
    [[nodiscard]] Vector2 Axis2End() const;
    void SetAxis1End(Vector2 point);
    void SetAxis2End(Vector2 point);

    [[nodiscard]] std::unique_ptr<CustomDrawFigure> Clone() const override;
};

} // namespace Vistaloom
