// Snaps values in view units to whole physical pixels. `scale` is the number of physical pixels to a view pixel.
#pragma once

#include "Platform/Geometry.h"

namespace Vistaloom::MathHelperDisplay {

double RoundViewPixelsForDisplay(double viewPixels, double scale);
Point RoundViewPointForDisplay(Point point, double scale);
Size RoundViewSizeForDisplay(Size size, double scale);
/// Snaps the position and the size.
Rect RoundViewRectForDisplay(Rect rect, double scale);
/// Snaps the edges, so that rectangles that share one still do.
Rect RoundViewRectBoundsForDisplay(Rect rect, double scale);

} // namespace Vistaloom::MathHelperDisplay
