/*
 * Builds cosmetic pens, whose width stays in device pixels whatever the painter's transform.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"

namespace Vistaloom {

QPen EffectMaskOverlayCommonPathStylesCache::LinePen(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

QPen EffectMaskOverlayCommonPathStylesCache::ShapePen(const QColor& color) {
    QColor translucent = color;
    // Scales the colour's own alpha instead of replacing it: 0.5 becomes 0.4.
    translucent.setAlphaF(static_cast<float>(color.alphaF() * ShapeOpacity));
    return LinePen(translucent);
}

std::pair<QPen, QPen> EffectMaskOverlayCommonPathStylesCache::FigurePens(double width) {
    // Dash lengths count in pen widths, so 5 of a 1-pixel pen are 5 pixels.
    const qreal dash = FigureDash / width;
    const QList<qreal> dashes{dash, dash};
    QPen white = LinePen(Qt::white, width);
    white.setDashPattern(dashes);
    QPen black = LinePen(Qt::black, width);
    black.setDashPattern(dashes);
    // Black starts one dash into its pattern, in the gap, and so fills what white leaves open:
    // white 0 to 5, black 5 to 10.
    black.setDashOffset(dash);
    return {white, black};
}

} // namespace Vistaloom
