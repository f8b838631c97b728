// The outline by which a mask or a selection is shown. Usable from any thread.
#pragma once

#include <QColor>
#include <QImage>

namespace Vistaloom {

struct ColorToEdgeEffect {
    QColor OutputEdgeColor = Qt::black;
    /// The colour of a second line just inside the outline, so that the outline shows on a picture of its own colour,
    /// as over the pixels that a pick by colour chose. None while clear.
    QColor OutputCompanionColor = Qt::transparent;

    /// Black or white, whichever stands further from `color` in lightness, with its alpha: the companion of an outline
    /// drawn in `color`.
    static QColor CompanionOf(const QColor& color);

    /// A premultiplied image of the same size. A pixel has the colour where the source is at least half opaque and one
    /// of its four neighbours is not; all others are clear. Beyond the source nothing is opaque, so to draw part of a
    /// larger shape, pass one pixel more on each side and leave those out.
    QImage Draw(const QImage& source) const;
    /// Lays the same outline over `target`, a premultiplied image of the source's size, and leaves the rest of it.
    void DrawOver(const QImage& source, QImage& target) const;
};

} // namespace Vistaloom
