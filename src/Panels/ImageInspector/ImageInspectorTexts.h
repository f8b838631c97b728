// The texts of the image inspector, from the values it has found. Pure functions, in the user's locale.
#pragma once

#include "Platform/Geometry.h"

#include <QString>

#include <optional>

namespace Vistaloom::ImageInspectorTexts {

enum class ColorStringOption { Auto = 0, Hex = 1, DecimalUInt = 2, DecimalFloat = 3 };

/// "#ffff00", "RGB(1.25, 1, 0)" or "RGB(255, 255, 0)"; with alpha "#ffff00ff" or "RGBA(...)". Auto is the fraction
/// form while HDR values are picked, and hexadecimal otherwise. Empty without a colour.
QString ColorString(std::optional<Vector4> color, bool includesAlpha, ColorStringOption option, bool canPickHdr);
/// "(10, 4)"; empty without a point.
QString CoordinateString(std::optional<Point> point);
/// "4000 by 3000", and "   (4 : 3)" when the ratio is known. Empty without dimensions.
QString DimensionsString(std::optional<Size> size);
/// "100%", "99.9%", "0.94%".
QString ZoomString(double scale);
/// The three parts of a visible area, as one line.
QString JoinWithSpaces(const QString& first, const QString& inParentheses, const QString& last = {});

} // namespace Vistaloom::ImageInspectorTexts
