// Conversions between our geometry values and Qt's, for the places that paint or receive input.
#pragma once

#include "Platform/Geometry.h"

#include <QRectF>
#include <QTransform>

namespace Vistaloom {

inline QPointF ToQt(Point point) {
    return {point.X, point.Y};
}
inline QSizeF ToQt(Size size) {
    return {size.Width, size.Height};
}
inline QRectF ToQt(Rect rect) {
    return rect.IsEmpty() ? QRectF() : QRectF(rect.X, rect.Y, rect.Width, rect.Height);
}
inline QTransform ToQt(const Matrix3x2& m) {
    return {m.M11, m.M12, m.M21, m.M22, m.M31, m.M32};
}

inline Point FromQt(QPointF point) {
    return {point.x(), point.y()};
}
inline Size FromQt(QSizeF size) {
    return {size.width(), size.height()};
}
inline Rect FromQt(const QRectF& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace Vistaloom
