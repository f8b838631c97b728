// The outline of a drawn figure as a painter path, in image pixels.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"

#include <QPainterPath>

namespace Vistaloom {

/// A Bezier figure is closed back to its start only when asked; rectangles and ellipses are always closed.
QPainterPath CustomDrawFigurePath(const CustomDrawFigure& figure, bool isClosed = true);

} // namespace Vistaloom
