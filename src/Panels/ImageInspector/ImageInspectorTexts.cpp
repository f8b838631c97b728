/*
 * Turns the inspector's findings into display strings and keeps no state. A missing value gives an
 * empty string, which lets callers pass their optionals straight through. DimensionsString builds
 * on JoinWithSpaces, and the other functions stand alone.
 */
#include "Panels/ImageInspector/ImageInspectorTexts.h"

#include "Foundation/ColorHelperCore.h"
#include "Foundation/CustomColorConverter.h"
#include "Platform/NumberText.h"
#include "Storage/FileInfo/FileInfoText.h"

#include <cmath>

namespace Vistaloom::ImageInspectorTexts {

QString ColorString(std::optional<Vector4> color, bool includesAlpha, ColorStringOption option, bool canPickHdr) {
    if (!color)
        return {};
    // Only the hexadecimal and whole-number forms use the clamped colour. The fraction form prints
    // the components as picked, so a red of 1.25 stays 1.25 there but becomes 255 here.
    const Color clamped = ColorHelperCore::HdrColorToColor(ColorHelperCore::ClampColor(*color));
    const bool isFraction =
        option == ColorStringOption::DecimalFloat || (option == ColorStringOption::Auto && canPickHdr);
    // Hex comes here, and so does Auto while HDR picking is off.
    if (!isFraction && option != ColorStringOption::DecimalUInt)
        return CustomColorConverter::ColorToHexString(clamped, includesAlpha).toLower();
    QStringList parts;
    if (isFraction) {
        for (const float component : {color->X, color->Y, color->Z})
            parts << FormatNumber(component, u"0.###");
        if (includesAlpha)
            parts << FormatNumber(color->W, u"0.###");
    } else {
        for (const int component : {int(clamped.R), int(clamped.G), int(clamped.B)})
            parts << QString::number(component);
        if (includesAlpha)
            parts << QString::number(clamped.A);
    }
    return (includesAlpha ? "RGBA(" : "RGB(") + parts.join(", ") + ")";
}

QString CoordinateString(std::optional<Point> point) {
    if (!point)
        return {};
    return "(" + FormatNumber(point->X, u"0.#") + ", " + FormatNumber(point->Y, u"0.#") + ")";
}

QString DimensionsString(std::optional<Size> size) {
    if (!size)
        return {};
    // The ratio is taken from the rounded sides, to agree with the numbers shown. A height of 0.4
    // rounds to 0, and the ratio is then left out instead of dividing by zero.
    const double width = std::nearbyint(size->Width), height = std::nearbyint(size->Height);
    return JoinWithSpaces(FormatNumber(width, u"0") + " by " + FormatNumber(height, u"0"),
                          height > 0 ? FileInfoText::GetAspectRatioString(width / height) : QString());
}

QString ZoomString(double scale) {
    const double percent = scale * 100;
    // The limits lie where rounding would reach the next whole step: 99.94 still reads 99.9, while
    // 99.95 would round to 100 and needs no decimals. Below 0.95 a second decimal keeps small
    // scales distinct.
    const char16_t* pattern = percent >= 99.95 ? u"0" : percent >= 0.95 ? u"0.#" : u"0.##";
    return FormatNumber(percent, pattern) + "%";
}

QString JoinWithSpaces(const QString& first, const QString& inParentheses, const QString& last) {
    // Without a first part the others are dropped too, so no ratio or ending stands alone.
    if (first.isEmpty())
        return {};
    QString text = first;
    if (!inParentheses.isEmpty())
        text += "   (" + inParentheses + ")";
    if (!last.isEmpty())
        text += "   " + last;
    return text;
}

} // namespace Vistaloom::ImageInspectorTexts
