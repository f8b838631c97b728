// Icons, tinted when they are drawn. Interface thread only.
//
// To use one, write its name with the suffix _icon. The build finds every such literal in the sources and compiles in
// resources/icons/<name>.svg, or else the bootstrap-icons file of that name; an unknown name fails the build.
#pragma once

#include <string_view>

class QColor;
class QIcon;
class QPainter;
class QPixmap;
class QRect;

namespace Vistaloom {

struct Icon {
    std::string_view Name; // Empty for no icon.

    explicit constexpr operator bool() const { return !Name.empty(); }
    constexpr bool operator==(const Icon&) const = default;
};

consteval Icon operator""_icon(const char* name, std::size_t length) {
    return {{name, length}};
}

/// The icon as a square of `size` view pixels. Cached.
QPixmap IconPixmap(Icon icon, int size, const QColor& color, double devicePixelRatio);

/// Draws the icon in the middle of `area`, on whole device pixels. A size of 0 is the theme's usual one.
void PaintIcon(QPainter& painter, Icon icon, const QRect& area, const QColor& color, int size = 0);

/// For Qt's own buttons and views, where it takes the colour of the text.
QIcon ToQIcon(Icon icon);

} // namespace Vistaloom
