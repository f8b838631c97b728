/*
 * Turns a figure into a painter path by testing its concrete type in turn; a figure of no known
 * type gives an empty path.
 */
#include "Imaging/Effects/Masks/Drawing/CustomDrawFigurePath.h"

#include <QTransform>

#include <numbers>

namespace Vistaloom {

QPainterPath CustomDrawFigurePath(const CustomDrawFigure& figure, bool isClosed) {
    QPainterPath path;
    if (const auto* bezier = dynamic_cast<const CustomDrawBezierFigure*>(&figure)) {
        path.moveTo(bezier->Start.X, bezier->Start.Y);
        for (const auto& segment : bezier->Segments)
            path.cubicTo(segment.Control1.X, segment.Control1.Y, segment.Control2.X, segment.Control2.Y, segment.End.X,
                         segment.End.Y);
        if (isClosed)
            path.closeSubpath();
    } else if (const auto* rectangle = dynamic_cast<const CustomDrawRectangleFigure*>(&figure)) {
        const Rect r = rectangle->Rectangle;
        path.addRect(r.X, r.Y, r.Width, r.Height);
    } else if (const auto* ellipse = dynamic_cast<const CustomDrawEllipseFigure*>(&figure)) {
        QPainterPath unrotated;
        unrotated.addEllipse(QPointF(0, 0), ellipse->RadiusX, ellipse->RadiusY);
        // Qt applies the step added last to the points first, so the ellipse is turned about its
        // own centre at the origin and then moved into place. With the two calls swapped, it would
        // swing around the image origin instead.
        QTransform place;
        place.translate(ellipse->Center.X, ellipse->Center.Y);
        place.rotateRadians(ellipse->Rotation);
        path = place.map(unrotated);
    }
    return path;
}

} // namespace Vistaloom
