/*
 * Paints a menu row itself and leaves clicks and the checked state to QPushButton. The icon's
 * column is measured from the left and the trailer from the right, and the label gets what lies
 * between; size hint, tool tip and painting share these measures, so they agree on where a label
 * is cut. The label is stored in the button's text with its ampersands escaped, so whatever
 * measures or shows it unescapes it first.
 */
#include "CoreComponents/Flyouts/MenuRow.h"

#include "CoreComponents/ElidedText.h"
#include "CoreComponents/PlainText.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace Vistaloom {
namespace {

constexpr int padding = 10;

int LabelStart() {
    return padding + Theme::Scaled(Theme::IconSize) + padding;
}

} // namespace

MenuRow::MenuRow(Icon icon, const QString& label, QWidget* parent) : QPushButton(parent), icon(icon) {
    // A click leaves the focus where it is; only Tab and the flyout's own stepping bring it here.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SetLabel(label);
}

void MenuRow::SetIcon(Icon newIcon) {
    icon = newIcon;
    update();
}

void MenuRow::SetLabel(const QString& label) {
    // A single ampersand in a button's text would mark a shortcut letter.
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
    // The arrow takes the place of the shortcut, which does not show on a row that has both.
    return hasSubMenu ? Theme::Scaled(12) : fontMetrics().horizontalAdvance(shortcutText);
}

QSize MenuRow::sizeHint() const {
    const int label = TextLineWidth(font(), UnescapeAmpersands(text()));
    return {LabelStart() + label + Theme::Scaled(28) + TrailerWidth() + padding, Theme::ControlHeight()};
}

QSize MenuRow::minimumSizeHint() const {
    // Leaves out the label, so a narrow menu can squeeze the row and elide it.
    return {2 * LabelStart(), Theme::ControlHeight()};
}

QRect MenuRow::TrailerRect() const {
    return {width() - padding - TrailerWidth(), 0, TrailerWidth(), height()};
}

QRect MenuRow::LabelRect() const {
    return {LabelStart(), 0, TrailerRect().left() - Theme::Spacing - LabelStart(), height()};
}

QString MenuRow::ShownLabel() const {
    return ElidedText(font(), UnescapeAmpersands(text()), Qt::ElideRight, LabelRect().width());
}

bool MenuRow::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QPushButton::event(event);
    // A label cut short tells the whole of itself, before what the row's own tip says.
    const QString label = UnescapeAmpersands(text());
    // Nothing was cut, so the button shows the row's own tip, if it has one.
    if (ShownLabel() == label)
        return QPushButton::event(event);
    const QString tip = toolTip().isEmpty() ? label : label + "\n\n" + toolTip();
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainToolTip(tip), this);
    return true;
}

// Right goes through click(), so the sub-menu opens just as it does with the mouse. The range
// covers Left, Up, Right and Down, whose key codes follow each other in that order; ignored, they
// travel up to the flyout's layer.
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
    // Focus from the keys looks like a press and wins over the lighter states below. A disabled
    // row does not light under the pointer.
    if (isDown() || Theme::HasVisibleFocus(*this))
        PaintBox(painter, rect(), Theme::ControlRadius, colors.Pressed);
    else if (isSubMenuOpen || (isEnabled() && underMouse()))
        PaintBox(painter, rect(), Theme::ControlRadius, colors.Hover);

    // The tick needs a free icon column; a checked row with an icon shows its state by the link
    // colour alone.
    const Icon leading = isChecked() && !icon ? "check-lg"_icon : icon;
    PaintIcon(painter, leading, QRect(0, 0, LabelStart(), height()),
              isChecked() ? palette().color(QPalette::Link) : textColor);

    const QRect trailer = TrailerRect();
    painter.setPen(quietColor);
    if (hasSubMenu)
        PaintIcon(painter, "chevron-right"_icon, trailer, quietColor, trailer.width());
    else
        painter.drawText(trailer, Qt::AlignVCenter | Qt::AlignRight | Qt::TextDontClip, shortcutText);

    painter.setPen(textColor);
    PaintTextLine(painter, LabelRect(), Qt::AlignVCenter | Qt::TextSingleLine, ShownLabel());
}

} // namespace Vistaloom
