#include "CoreComponents/Separator.h"

#include "Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace Vistaloom {

Separator::Separator(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    const QSizePolicy horizontal(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setSizePolicy(orientation == Qt::Horizontal ? horizontal : horizontal.transposed());
}

QSize Separator::sizeHint() const {
    return QSize(1, 1).grownBy(contentsMargins());
}

void Separator::paintEvent(QPaintEvent*) {
    // Whole device pixels, or at a fractional scale its thickness would depend on where it lies.
    const double thickness = std::max(1.0, std::floor(devicePixelRatioF())) / devicePixelRatioF();
    QRectF line = contentsRect();
    if (line.width() > line.height())
        line.setHeight(thickness);
    else
        line.setWidth(thickness);
    QPainter(this).fillRect(line, Theme::Colors(*this).Line);
}

} // namespace Vistaloom
