// The pattern behind transparent pictures and colours.
#pragma once

#include <QBrush>
#include <QImage>

namespace Vistaloom {

/// Two by two squares of five view pixels, in two tones of the base colour's hue. In device pixels; any thread.
QImage CheckerboardTile(const QColor& baseColor, double devicePixelRatio);

/// Repeats the tile, one of its pixels to one pixel of the screen.
QBrush CheckerboardBackgroundBrush(const QColor& baseColor, double devicePixelRatio);

} // namespace Vistaloom
