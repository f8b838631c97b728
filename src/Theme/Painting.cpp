/*
 * Draws rounded boxes, focus rings and floating cards with a QPainter. Outlines go through
 * StrokeInside, which keeps the whole pen width within the rectangle given. A card's shadow comes
 * from a small tile, cached by colour and stretched to the card's size, and the card's box is
 * painted over it.
 */
#include "Theme/Painting.h"

#include "Theme/Theme.h"

#include <QPainter>
#include <QPixmapCache>

#include <cmath>

#include <qdrawutil.h>

namespace Vistaloom {
namespace {

constexpr int shadowDrop = 6;
// 28 - 6 leaves 22 on each side; as the shadow is then moved down by 6, it reaches 28 below the
// card and 16 above it.
constexpr int shadowOutside = FloatingShadowReach - shadowDrop;
constexpr int shadowCorner = 2 * shadowOutside;

/// The shadow of the smallest card, which is stretched in the middle to fit any other.
QPixmap ShadowTile(const QColor& color) {
    const QString key = QStringLiteral("shadow/%1").arg(color.rgba());
    QPixmap tile;
    if (QPixmapCache::find(key, &tile))
        return tile;

    // Two corners of 44 and one pixel between them, 89 in all; that middle row and column are what
    // gets stretched.
    constexpr int side = 2 * shadowCorner + 1;
    const auto coverage = [](int position) {
        // Zero at the card's edge, negative inside. At position 22 it is |22 - 44| - 22 = 0 and
        // the coverage 0.5; it rises to about 0.995 in the centre and falls to about 0.005 at the
        // rim.
        const double beyondEdge = std::abs(position - shadowCorner) - shadowOutside;
        return 0.5 * std::erfc(beyondEdge / (shadowOutside * 0.55));
    };
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, static_cast<int>(color.alpha() * coverage(x) * coverage(y))));
    tile = QPixmap::fromImage(image);
    QPixmapCache::insert(key, tile);
    return tile;
}

void StrokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width) {
    // A pen is centred on its path, so the path moves in by half the width, and the radius shrinks
    // as much to keep the curves parallel.
    const double half = width / 2;
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
}

} // namespace

void PaintBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, radius, radius);
    }
    if (border.alpha() > 0)
        StrokeInside(painter, rect, radius, border, 1);
    painter.restore();
}

void PaintFocusRing(QPainter& painter, const QRectF& rect, double radius, const ThemeColors& colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    StrokeInside(painter, rect, radius, colors.Text, 1.5);
    painter.restore();
}

void PaintToggleFocusRing(QPainter& painter, const QRectF& mark, bool isRound, const ThemeColors& colors) {
    constexpr double room = Theme::ToggleRingRoom.left();
    const QRectF ring = mark.adjusted(-room, -room, room, room);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    StrokeInside(painter, ring, isRound ? ring.height() / 2 : Theme::ControlRadius + room, colors.Accent, 2);
    painter.restore();
}

void PaintFloatingCard(QPainter& painter, const QRect& rect, const ThemeColors& colors) {
    const QRect shadow = (rect + QMargins(1, 1, 1, 1) * shadowOutside).translated(0, shadowDrop);
    // Keeps opposite corners from overlapping on a small card: a height of 30 gives a shadow of
    // 74, and so corners of 37 instead of 44.
    const int corner = std::min({shadowCorner, shadow.width() / 2, shadow.height() / 2});
    const QPixmap tile = ShadowTile(colors.Shadow);
    qDrawBorderPixmap(&painter, shadow, QMargins(1, 1, 1, 1) * corner, tile, tile.rect(),
                      QMargins(1, 1, 1, 1) * shadowCorner);
    PaintBox(painter, rect, Theme::FlyoutRadius, colors.Card, colors.FieldBorder);
}

} // namespace Vistaloom
