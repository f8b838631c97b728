#include "CoreComponents/Separator.h"

#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {

Separator::Separator(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    const QSizePolicy horizontal(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setSizePolicy(orientation == Qt::Horizontal ? horizontal : horizontal.transposed());
}

QSize Separator::sizeHint() const {
    return QSize(1, 1).grownBy(contentsMargins());
}

void Separator::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(contentsRect(), Theme::Colors(*this).Line);
}

} // namespace Vistaloom
