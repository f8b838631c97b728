/*
 * Paints a tool button by hand: a box for the pressed, hovered or active state, a focus ring, and
 * then the icon through PaintContent, which a subclass can replace. The setters store state that
 * paintEvent and sizeHint read, and ask for a repaint or a new layout.
 */
#include "CoreComponents/IconButton.h"

#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {

IconButton::IconButton(Icon icon, const QString& description, QWidget* parent) : QToolButton(parent), icon(icon) {
    setFocusPolicy(Qt::TabFocus);
    SetDescription(description);
}

void IconButton::SetIcon(Icon newIcon) {
    if (std::exchange(icon, newIcon) != newIcon)
        update();
}

void IconButton::SetDescription(const QString& description) {
    setToolTip(description);
    setAccessibleName(description);
}

void IconButton::SetSmall(bool value) {
    isSmall = value;
    // The side depends on isSmall, so the layout has to ask for sizeHint again.
    updateGeometry();
}

void IconButton::SetActive(bool value) {
    if (std::exchange(isActive, value) != value)
        update();
}

QSize IconButton::sizeHint() const {
    const int side = isSmall ? Theme::Scaled(22) : Theme::ControlHeight();
    return {side, side};
}

void IconButton::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    // A disabled button can still be under the pointer, but shows no hover.
    const bool isHovered = isEnabled() && underMouse();
    QPainter painter(this);
    if (isDown() || isHovered || IsActive())
        PaintBox(painter, rect(), Theme::ControlRadius, isDown() ? colors.Pressed : colors.Hover);
    if (Theme::HasVisibleFocus(*this))
        PaintFocusRing(painter, rect(), Theme::ControlRadius, colors);

    // Later choices win: accent over quiet or normal text, and the disabled colour over them all.
    QColor color = isSmall && !isHovered ? colors.QuietText : colors.Text;
    if (IsActive())
        color = colors.Accent;
    PaintContent(painter, icon, isEnabled() ? color : colors.DisabledText);
}

void IconButton::PaintContent(QPainter& painter, Icon shownIcon, const QColor& color) {
    PaintIcon(painter, shownIcon, rect(), color, Theme::Scaled(isSmall ? 14 : Theme::IconSize));
}

} // namespace Vistaloom
