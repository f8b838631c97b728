// A size or a position relative to an orientation: U runs along it and V across.
#pragma once

#include <QRect>

namespace Vistaloom {

struct UvMeasure {
    int U = 0;
    int V = 0;

    static UvMeasure Of(Qt::Orientation orientation, int x, int y) {
        return orientation == Qt::Horizontal ? UvMeasure{x, y} : UvMeasure{y, x};
    }
    static UvMeasure Of(Qt::Orientation orientation, QSize size) {
        return Of(orientation, size.width(), size.height());
    }
    static UvMeasure Of(Qt::Orientation orientation, QPoint point) { return Of(orientation, point.x(), point.y()); }

    QSize ToSize(Qt::Orientation orientation) const {
        return orientation == Qt::Horizontal ? QSize(U, V) : QSize(V, U);
    }
    QPoint ToPoint(Qt::Orientation orientation) const {
        return orientation == Qt::Horizontal ? QPoint(U, V) : QPoint(V, U);
    }
};

enum class ContentAlignment { Start, Center, End, Stretch };

/// Where content begins when it has `spare` room to itself.
constexpr int AlignedOffset(ContentAlignment alignment, int spare) {
    return alignment == ContentAlignment::Center ? spare / 2 : alignment == ContentAlignment::End ? spare : 0;
}

} // namespace Vistaloom
