/*
 * Draws a widget's rendered content over its shadow, rendering the shadow anew only when that
 * content changes. The bounding rectangle covers both, or the shadow would be cut off at the
 * widget's edge.
 */
#include "CoreComponents/CustomShadowControl.h"

#include <QPainter>
#include <QWidget>

namespace Vistaloom {

CustomShadowControl::CustomShadowControl(QWidget& content, const CustomShadow& shadow) : shadow(shadow) {
    content.setGraphicsEffect(this);
}

QRectF CustomShadowControl::boundingRectFor(const QRectF& content) const {
    return content.united(content.translated(shadow.Offset) + QMarginsF(1, 1, 1, 1) * (shadow.Reach() + 1));
}

void CustomShadowControl::draw(QPainter* painter) {
    QPoint origin;
    const QImage content = sourcePixmap(Qt::LogicalCoordinates, &origin, NoPad).toImage();
    // Comparing the pixels costs far less than blurring them again.
    if (content != lastContent) {
        lastContent = content;
        rendered = shadow.Render(content);
    }
    shadow.Paint(*painter, rendered, QRectF(origin, content.deviceIndependentSize()));
    painter->drawImage(origin, content);
}

} // namespace Vistaloom
