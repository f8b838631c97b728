/*
 * Draws one row: a fold arrow when the heading is checkable, the key caps at the right, and the
 * title in what is left. The constructor turns the key string into a list once, and whether the
 * heading is checkable then decides its height, focus, mouse handling and font. The checked state
 * is the only mark of being unfolded; nothing here shows or hides the topic itself.
 */
#include "Panels/Information/Content/HelpTopicHeading.h"

#include "Theme/Icon.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QRegularExpression>

namespace Vistaloom {
namespace {

// Any other key gives an empty icon, which tests false, so that PaintKeys writes the key's name
// instead.
Icon ArrowOf(const QString& key) {
    return key == "Left"    ? "arrow-left"_icon
           : key == "Right" ? "arrow-right"_icon
           : key == "Up"    ? "arrow-up"_icon
           : key == "Down"  ? "arrow-down"_icon
                            : Icon();
}

} // namespace

// Both separators are cut out, so "Ctrl + R" and "Left, Right" each give two caps, and an empty
// string gives none.
HelpTopicHeading::HelpTopicHeading(const QString& title, const QString& keys, bool canFold)
    : keys(keys.split(QRegularExpression(" \\+ |, "), Qt::SkipEmptyParts)) {
    setAccessibleName(title);
    setAccessibleDescription(keys);
    setCheckable(canFold);
    setFocusPolicy(canFold ? Qt::TabFocus : Qt::NoFocus);
    // Without folding, clicks go through to the widget behind.
    setAttribute(canFold ? Qt::WA_Hover : Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int HelpTopicHeading::FoldIndent() {
    return Theme::Scaled(24);
}

QSize HelpTopicHeading::sizeHint() const {
    return {Theme::Scaled(240), isCheckable() ? Theme::ControlHeight() : Theme::Scaled(24)};
}

void HelpTopicHeading::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    QPainter painter(this);
    QRect area = rect();
    if (isCheckable()) {
        if (underMouse())
            PaintBox(painter, area, Theme::ControlRadius, isDown() ? colors.Pressed : colors.Hover);
        if (Theme::HasVisibleFocus(*this))
            PaintFocusRing(painter, area, Theme::ControlRadius, colors);
        PaintIcon(painter, isChecked() ? "chevron-down"_icon : "chevron-right"_icon,
                  QRect(0, 0, FoldIndent() - 4, height()), colors.QuietText, Theme::Scaled(11));
        area.adjust(FoldIndent(), 0, -4, 0);
    }
    // The caps come first, since the title is elided to the width that they leave.
    area = PaintKeys(painter, area);
    painter.setFont(Theme::Font(isCheckable() && !isChecked() ? TextRole::Body : TextRole::Heading));
    painter.setPen(colors.Text);
    painter.drawText(area, Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(accessibleName(), Qt::ElideRight, area.width()));
}

QRect HelpTopicHeading::PaintKeys(QPainter& painter, QRect area) const {
    const ThemeColors& colors = Theme::Colors(*this);
    const int side = Theme::Scaled(21);
    painter.setFont(Theme::Font(TextRole::Small));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const Icon arrow = ArrowOf(*key);
        const int width = arrow || key->size() == 1 ? side : painter.fontMetrics().horizontalAdvance(*key) + 12;
        // right() is the last pixel inside, hence the 1: with right() at 199 and a width of 21 the
        // cap starts at 179, and the next one ends at 175.
        const QRect cap(area.right() + 1 - width, (height() - side) / 2, width, side);
        PaintBox(painter, cap.translated(0, 1), Theme::ControlRadius, colors.FieldBorder);
        PaintBox(painter, cap, Theme::ControlRadius, colors.Field, colors.FieldBorder);
        painter.setPen(colors.Text);
        if (arrow)
            PaintIcon(painter, arrow, cap, colors.Text, Theme::Scaled(11));
        else
            painter.drawText(cap, Qt::AlignCenter, *key);
        area.setRight(cap.left() - 4);
    }
    return area;
}

} // namespace Vistaloom
