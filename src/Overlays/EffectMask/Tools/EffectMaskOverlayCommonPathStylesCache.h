// The colours and pens of everything the mask tools draw over the image: selections, previews, guide lines, nodes and
// handles. One per overlay, shared by its tools.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>

namespace Vistaloom {

class EffectMaskOverlayCommonPathStylesCache {
public:
    /// Opaque red: previews, guide lines, nodes.
    QColor GetDrawPathMainColor() const { return {255, 0, 0}; }
    /// Opaque light blue: Bezier handles and their lines.
    QColor GetDrawPathAltColor() const { return {0, 204, 255}; }
    QBrush GetTransparentBrush() const { return Qt::NoBrush; }
    QBrush GetDrawPathMainBrush() const { return GetDrawPathMainColor(); }
    QBrush GetDrawPathAltBrush() const { return GetDrawPathAltColor(); }

    /// Node, handle and handle-line outlines are drawn at this opacity.
    static constexpr double ShapeOpacity = 0.8;
    /// A cosmetic pen of one pixel in the colour, for lines drawn straight into the drawing visual.
    static QPen LinePen(const QColor& color, double width = 1.0);
    /// The pen of a shape outline: one pixel at `ShapeOpacity`.
    static QPen ShapePen(const QColor& color);
    /// The length in pixels of each dash of a selection.
    static constexpr int FigureDash = 5;
    /// The two passes that draw a selection: white, then black with the dashes shifted, `FigureDash` on and off.
    static std::pair<QPen, QPen> FigurePens(double width = 1.0);
};

} // namespace Vistaloom
