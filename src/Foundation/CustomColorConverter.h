// Colours as text, as settings store them and people type them, and the contrast rules. From any thread.
// Hexadecimal text has alpha last (#rrggbbaa) and the names are our own, so QColor must not be given these strings.
#pragma once

#include "Platform/Color.h"

#include <QString>

#include <optional>
#include <vector>

namespace Vistaloom {

struct NamedColor {
    /// "DarkSlateBlue"
    QString Name;
    /// "Dark slate blue"
    QString DisplayName;
    Vistaloom::Color Color;
    /// For the entry of a list that stands for no colour.
    bool HasNoColor = false;
};

namespace CustomColorConverter {

/// Hexadecimal text, or a name in any case.
std::optional<Color> ColorFromString(const QString& text, bool allowAlpha = false);
/// #c (a grey), #rgb, #rrggbb or #rrggbbaa.
std::optional<Color> ColorFromHexString(const QString& text, bool allowAlpha = false, bool allowNoStartingHash = false);

/// The name when there is one, and otherwise hexadecimal text.
QString ColorToString(Color color, std::optional<bool> includeAlpha = false);
/// Null when the colour has no name.
QString ColorToNamedString(Color color);
/// With `includeAlpha` absent, alpha is written unless the colour is opaque.
QString ColorToHexString(Color color, std::optional<bool> includeAlpha = false);

/// A name equals the hexadecimal text of its colour; two texts of the same kind must be identical.
bool AreColorStringsEqual(const QString& a, const QString& b);

/// In order of display name.
const std::vector<NamedColor>& GetNamedColorsList();
/// Null when there is none. Of two names for one colour, the later in the list is found.
const NamedColor* FindNamedColor(const QString& name);
const NamedColor* FindNamedColor(Color color);
QString GetDisplayName(const QString& colorName);

bool IsDarkColor(Color color);
Color GetBlackOrWhiteComplimentaryColor(Color color);

} // namespace CustomColorConverter
} // namespace Vistaloom
