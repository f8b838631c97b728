/*
 * Multiplies by the scale, rounds to a whole pixel and divides again, so the scale must not be
 * zero: 10.3 at 1.5 is 15.45 pixels, rounds to 15 and gives 10.
 */
#include "Foundation/MathHelperDisplay.h"

#include <cmath>

namespace Vistaloom::MathHelperDisplay {

double RoundViewPixelsForDisplay(double viewPixels, double scale) {
    return std::nearbyint(viewPixels * scale) / scale;
}

Point RoundViewPointForDisplay(Point point, double scale) {
    return {RoundViewPixelsForDisplay(point.X, scale), RoundViewPixelsForDisplay(point.Y, scale)};
}

Size RoundViewSizeForDisplay(Size size, double scale) {
    return {RoundViewPixelsForDisplay(size.Width, scale), RoundViewPixelsForDisplay(size.Height, scale)};
}

Rect RoundViewRectForDisplay(Rect rect, double scale) {
    return {RoundViewPointForDisplay(rect.Location(), scale), RoundViewSizeForDisplay(rect.GetSize(), scale)};
}

// At scale 1, a left edge of 10.4 and a width of 5.2 give 10 to 16 here, but 10 to 15 in
// RoundViewRectForDisplay.
Rect RoundViewRectBoundsForDisplay(Rect rect, double scale) {
    const auto snap = [scale](double edge) { return RoundViewPixelsForDisplay(edge, scale); };
    const double left = snap(rect.Left());
    const double top = snap(rect.Top());
    return {left, top, snap(rect.Right()) - left, snap(rect.Bottom()) - top};
}

} // namespace Vistaloom::MathHelperDisplay
