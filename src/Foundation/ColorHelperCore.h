// Conversions between 8-bit and floating-point colours. Pure functions.
#pragma once

#include "Platform/Color.h"
#include "Platform/Geometry.h"

namespace Vistaloom::ColorHelperCore {

Vector4 PremultiplyColor(Vector4 color);
Vector4 UnpremultiplyColor(Vector4 color);
Vector4 ClampColor(Vector4 color);

Vector4 ColorToHdrColor(Color color);
/// Components outside 0..1 are clamped.
Color HdrColorToColor(Vector4 color);

/// The sRGB curve, to linear light and back. Negative values continue its straight segment.
double ConvertSrgbToScRgb(double value);
double ConvertScRgbToSrgb(double value);
Vector4 ColorSrgbToScRgb(Vector4 color);
Vector4 ColorScRgbToSrgb(Vector4 color);

} // namespace Vistaloom::ColorHelperCore
