// A soft shadow that keeps text and shapes readable over any picture. Lengths are in view pixels. Any thread.
#pragma once

#include <QColor>
#include <QImage>

class QPainter;

namespace Vistaloom {

struct CustomShadow {
    double BlurRadius = 0;
    /// Grows the shape before it is blurred.
    double SpreadRadius = 0;
    QColor Color = Qt::black;
    double Opacity = 1;
    QPointF Offset;
    /// Whether the shadow follows the content's own alpha, rather than its rectangle.
    bool IsMasked = true;

    /// How far it reaches beyond the content on every side, before the offset.
    int Reach() const;
    /// The shadow alone, to be drawn centred on the content and moved by the offset. Worth caching.
    QImage Render(const QImage& content) const;
    /// Draws what Render gave, for content that occupies `contentRect`.
    void Paint(QPainter& painter, const QImage& rendered, const QRectF& contentRect) const;

    bool operator==(const CustomShadow&) const = default;
};

} // namespace Vistaloom
