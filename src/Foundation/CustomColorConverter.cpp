/*
 * Translates colours to and from names and hexadecimal text. The first lookup builds a sorted list
 * of the web's names plus darker variants, and the searches by name and by colour both go through
 * FindLast on that list. Text beginning with a hash goes to the hexadecimal parser and other text
 * to the name search; writing tries the name first. The list does not change once built, so
 * pointers into it stay valid.
 */
#include "Foundation/CustomColorConverter.h"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>
#include <ranges>

namespace Vistaloom::CustomColorConverter {
namespace {

/// The web's colours, in the spelling that settings store. Qt knows their values, but not their capitals.
constexpr const char* BaseColorNames =
    "AliceBlue AntiqueWhite Aqua Aquamarine Azure Beige Bisque Black BlanchedAlmond Blue BlueViolet Brown BurlyWood "
    "CadetBlue Chartreuse Chocolate Coral CornflowerBlue Cornsilk Crimson Cyan DarkBlue DarkCyan DarkGoldenrod "
    "DarkGray DarkGreen DarkKhaki DarkMagenta DarkOliveGreen DarkOrange DarkOrchid DarkRed DarkSalmon DarkSeaGreen "
    "DarkSlateBlue DarkSlateGray DarkTurquoise DarkViolet DeepPink DeepSkyBlue DimGray DodgerBlue Firebrick "
    "FloralWhite ForestGreen Fuchsia Gainsboro GhostWhite Gold Goldenrod Gray Green GreenYellow Honeydew HotPink "
    "IndianRed Indigo Ivory Khaki Lavender LavenderBlush LawnGreen LemonChiffon LightBlue LightCoral LightCyan "
    "LightGoldenrodYellow LightGray LightGreen LightPink LightSalmon LightSeaGreen LightSkyBlue LightSlateGray "
    "LightSteelBlue LightYellow Lime LimeGreen Linen Magenta Maroon MediumAquamarine MediumBlue MediumOrchid "
    "MediumPurple MediumSeaGreen MediumSlateBlue MediumSpringGreen MediumTurquoise MediumVioletRed MidnightBlue "
    "MintCream MistyRose Moccasin NavajoWhite Navy OldLace Olive OliveDrab Orange OrangeRed Orchid PaleGoldenrod "
    "PaleGreen PaleTurquoise PaleVioletRed PapayaWhip PeachPuff Peru Pink Plum PowderBlue Purple Red RosyBrown "
    "RoyalBlue SaddleBrown Salmon SandyBrown SeaGreen SeaShell Sienna Silver SkyBlue SlateBlue SlateGray Snow "
    "SpringGreen SteelBlue Tan Teal Thistle Tomato Turquoise Violet Wheat White WhiteSmoke Yellow YellowGreen";

/// The opaque colour that a function makes of red, green and blue.
Color MapChannels(Color color, auto function) {
    // The function works in int, and its result is clamped before narrowing so that it cannot wrap
    // around.
    const auto map = [&](int value) { return static_cast<std::uint8_t>(std::clamp(function(value), 0, 255)); };
    return {255, map(color.R), map(color.G), map(color.B)};
}

std::vector<NamedColor> BuildNamedColors() {
    std::vector<NamedColor> colors;
    const auto add = [&](const QString& name, Color color) { colors.push_back({name, GetDisplayName(name), color}); };
    for (const QString& name : QString(BaseColorNames).split(u' ')) {
        // Qt ignores case when it looks up a colour name, so the capitals here do no harm.
        const Color color = Color::FromRgb(QColor::fromString(name).rgb());
        add(name, color);
        // Each dark colour brings two more: DarkRed with red 139 yields DarkerRed with 69 and
        // VeryDarkRed with 46. Integer division rounds down.
        if (name.startsWith(u"Dark")) {
            add("Darker" + name.mid(4), MapChannels(color, [](int value) { return value / 2; }));
            add("Very" + name, MapChannels(color, [](int value) { return value / 3; }));
        }
    }
    // The names are English whatever the locale, so which of two names a colour is stored under never varies.
    std::ranges::sort(colors, {}, &NamedColor::DisplayName);
    return colors;
}

const NamedColor* FindLast(auto matches) {
    const auto& colors = GetNamedColorsList();
    // Searching from the end settles which name a shared colour gets: Aqua and Cyan have the same
    // value, and Cyan sorts later.
    const auto found = std::find_if(colors.rbegin(), colors.rend(), matches);
    return found == colors.rend() ? nullptr : &*found;
}

} // namespace

std::optional<Color> ColorFromString(const QString& text, bool allowAlpha) {
    if (text.startsWith(u'#'))
        return ColorFromHexString(text, allowAlpha);
    const NamedColor* named = FindNamedColor(text);
    return named ? std::optional(named->Color) : std::nullopt;
}

std::optional<Color> ColorFromHexString(const QString& text, bool allowAlpha, bool allowNoStartingHash) {
    const bool hasHash = text.startsWith(u'#');
    if (!hasHash && !allowNoStartingHash)
        return std::nullopt;

    // Lower case is needed for the comparison with toHex below. Characters outside Latin-1 become
    // question marks, which that comparison rejects.
    QByteArray digits = text.mid(hasHash ? 1 : 0).toLatin1().toLower();
    // Short forms are widened to eight digits: "8" becomes "888888ff" and "1af" becomes
    // "11aaffff". Other lengths pass through and fail the size test.
    if (digits.size() == 1)
        digits = digits.repeated(6);
    else if (digits.size() == 3)
        digits = QByteArray(2, digits[0]).append(2, digits[1]).append(2, digits[2]);
    if (digits.size() == 6)
        digits += "ff";

    const QByteArray rgba = QByteArray::fromHex(digits);
    // fromHex skips characters that are not hexadecimal digits, so its result is converted back
    // and compared; otherwise text with stray characters could be accepted.
    if (rgba.size() != 4 || rgba.toHex() != digits)
        return std::nullopt;
    const auto byte = [&](int index) { return static_cast<std::uint8_t>(rgba[index]); };
    // Without allowAlpha, the alpha digits must still be valid but are then ignored, and the
    // colour is opaque.
    return Color{allowAlpha ? byte(3) : std::uint8_t{255}, byte(0), byte(1), byte(2)};
}

QString ColorToString(Color color, std::optional<bool> includeAlpha) {
    const QString name = ColorToNamedString(color);
    // A named colour is returned by name whatever includeAlpha says; the flag affects only the
    // hexadecimal form.
    return name.isNull() ? ColorToHexString(color, includeAlpha) : name;
}

QString ColorToNamedString(Color color) {
    const NamedColor* named = FindNamedColor(color);
    return named ? named->Name : QString();
}

QString ColorToHexString(Color color, std::optional<bool> includeAlpha) {
    const QString text = QString::asprintf("#%02x%02x%02x%02x", color.R, color.G, color.B, color.A);
    // Alpha is written last, so dropping two characters removes exactly that: "#ff000080" becomes
    // "#ff0000".
    return includeAlpha.value_or(color.A < 255) ? text : text.chopped(2);
}

bool AreColorStringsEqual(const QString& a, const QString& b) {
    // Two texts of one kind are compared as they stand, so "#F00" and "#ff0000" differ, as do
    // "red" and "Red". Only a name against hexadecimal text is compared by colour.
    if (a.startsWith(u'#') == b.startsWith(u'#'))
        return a == b;
    const auto color = ColorFromString(a, true);
    // The first must be a colour at all; otherwise two unreadable texts would compare equal as two
    // empty results.
    return color && color == ColorFromString(b, true);
}

const std::vector<NamedColor>& GetNamedColorsList() {
    // Built on first use, once even if several threads arrive together.
    static const std::vector<NamedColor> colors = BuildNamedColors();
    return colors;
}

const NamedColor* FindNamedColor(const QString& name) {
    return FindLast([&](const NamedColor& entry) { return entry.Name.compare(name, Qt::CaseInsensitive) == 0; });
}

const NamedColor* FindNamedColor(Color color) {
    return FindLast([&](const NamedColor& entry) { return entry.Color == color; });
}

QString GetDisplayName(const QString& colorName) {
    QString name;
    for (const QChar c : colorName) {
        // A capital starts a new word, except at the beginning, where a space would lead the name.
        if (c.isUpper() && !name.isEmpty())
            name += u' ';
        name += name.isEmpty() ? c.toUpper() : c.toLower();
    }
    return name;
}

bool IsDarkColor(Color color) {
    // True when the plain average of the channels is below 127.5, written without division: grey
    // 127 gives 762 against 765 and is dark, grey 128 gives 768 and is not. Alpha plays no part.
    return 2 * (color.R + color.G + color.B) < 3 * 255;
}

Color GetBlackOrWhiteComplimentaryColor(Color color) {
    return IsDarkColor(color) ? Colors::White : Colors::Black;
}

} // namespace Vistaloom::CustomColorConverter
