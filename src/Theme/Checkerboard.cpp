/*
 * Builds a two-tone checkerboard tile in device pixels and a brush that repeats it. The brush
 * undoes the ratio that the tile was built with, so both steps must use the same one.
 */
#include "Theme/Checkerboard.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {

QImage CheckerboardTile(const QColor& baseColor, double devicePixelRatio) {
    constexpr double subTileSize = 5;
    const int square = std::max(1, static_cast<int>(std::nearbyint(subTileSize * devicePixelRatio)));
    // 765 is 3 × 255, so this tests the mean channel against half: grey 127 gives 762 and counts
    // as dark, grey 128 gives 768 and does not.
    const bool isDark = 2 * (baseColor.red() + baseColor.green() + baseColor.blue()) < 765;
    const auto tone = [&](float lightness) {
        const QColor color =
            QColor::fromHslF(baseColor.hslHueF(), baseColor.hslSaturationF(), lightness, baseColor.alphaF());
        return qPremultiply(color.rgba());
    };
    const QRgb first = tone(isDark ? 0.4f : 0.7f);
    const QRgb second = tone(isDark ? 0.6f : 0.9f);

    QImage tile(2 * square, 2 * square, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, (x < square) == (y < square) ? first : second);
    return tile;
}

QBrush CheckerboardBackgroundBrush(const QColor& baseColor, double devicePixelRatio) {
    QBrush brush(CheckerboardTile(baseColor, devicePixelRatio));
    brush.setTransform(QTransform::fromScale(1 / devicePixelRatio, 1 / devicePixelRatio));
    return brush;
}

} // namespace Vistaloom
