#include "CoreComponents/Flyouts/MenuRow.h"

#include "CoreComponents/PlainText.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace Vistaloom {
namespace {

constexpr int padding = 10;

int LabelStart() {
    return padding + Theme::Scaled(Theme::IconSize) + padding;
}

} // namespace

MenuRow::MenuRow(Icon icon, const QString& label, QWidget* parent) : QPushButton(parent), icon(icon) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SetLabel(label);
}

void MenuRow::SetIcon(Icon newIcon) {
    icon = newIcon;
    update();
}

void MenuRow::SetLabel(const QString& label) {
    setText(EscapeAmpersands(label));
}

void MenuRow::SetShortcutText(const QString& text) {
    shortcutText = text;
    updateGeometry();
    update();
}

void MenuRow::SetHasSubMenu(bool value) {
    hasSubMenu = value;
    updateGeometry();
}

void MenuRow::SetSubMenuOpen(bool value) {
    isSubMenuOpen = value;
    update();
}

int MenuRow::TrailerWidth() const {
    return hasSubMenu ? Theme::Scaled(12) : fontMetrics().horizontalAdvance(shortcutText);
}

QSize MenuRow::sizeHint() const {
    const int label = fontMetrics().horizontalAdvance(UnescapeAmpersands(text()));
    return {LabelStart() + label + Theme::Scaled(28) + TrailerWidth() + padding, Theme::ControlHeight()};
}

QSize MenuRow::minimumSizeHint() const {
    return {2 * LabelStart(), Theme::ControlHeight()};
}

void MenuRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right && hasSubMenu)
        click();
    else if (event->key() >= Qt::Key_Left && event->key() <= Qt::Key_Down)
        event->ignore(); // The flyout moves the focus.
    else
        QPushButton::keyPressEvent(event);
}

void MenuRow::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    const QColor textColor = palette().color(QPalette::WindowText);
    const QColor quietColor = palette().color(QPalette::PlaceholderText);
    QPainter painter(this);
    if (isDown() || Theme::HasVisibleFocus(*this))
        PaintBox(painter, rect(), Theme::ControlRadius, colors.Pressed);
    else if (isSubMenuOpen || (isEnabled() && underMouse()))
        PaintBox(painter, rect(), Theme::ControlRadius, colors.Hover);

    const Icon leading = isChecked() && !icon ? "check-lg"_icon : icon;
    PaintIcon(painter, leading, QRect(0, 0, LabelStart(), height()),
              isChecked() ? palette().color(QPalette::Link) : textColor);

    const QRect trailer(width() - padding - TrailerWidth(), 0, TrailerWidth(), height());
    painter.setPen(quietColor);
    if (hasSubMenu)
        PaintIcon(painter, "chevron-right"_icon, trailer, quietColor, trailer.width());
    else
        painter.drawText(trailer, Qt::AlignVCenter | Qt::AlignRight | Qt::TextDontClip, shortcutText);

    const QRect label(LabelStart(), 0, trailer.left() - Theme::Spacing - LabelStart(), height());
    painter.setPen(textColor);
    painter.drawText(label, Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(UnescapeAmpersands(text()), Qt::ElideRight, label.width()));
}

} // namespace Vistaloom
