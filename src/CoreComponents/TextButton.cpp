/*
 * Measures and paints the button by hand instead of leaving it to the style. The role picks the
 * font for both the size hints and the painting, so a new role needs a new layout, while a change
 * of the active state only needs a repaint. The base class holds the label with its ampersands
 * escaped, and both measuring and painting undo that first.
 */
#include "CoreComponents/TextButton.h"

#include "CoreComponents/ElidedText.h"
#include "CoreComponents/PlainText.h"
#include "Theme/Painting.h"

#include <QPainter>

namespace Vistaloom {
namespace {

constexpr QMargins padding(7, 4, 7, 4);

} // namespace

TextButton::TextButton(TextRole role, QWidget* parent) : QPushButton(parent), role(role) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

void TextButton::SetLabel(const QString& label) {
    setText(EscapeAmpersands(label));
}

void TextButton::SetRole(TextRole newRole) {
    if (std::exchange(role, newRole) == newRole)
        return;
    updateGeometry();
    update();
}

void TextButton::SetActive(bool value) {
    if (std::exchange(isActive, value) != value)
        update();
}

QSize TextButton::sizeHint() const {
    const QFont font = Theme::Font(role);
    // A text 50 wide and 16 high gives 50 + 1 + 14 = 65 by 16 + 8 = 24.
    return QSize(TextLineWidth(font, UnescapeAmpersands(text())) + 1, QFontMetrics(font).height()).grownBy(padding);
}

QSize TextButton::minimumSizeHint() const {
    // A crowded row may squeeze the button to a control's height in width, where the label elides,
    // and to the bare line in height. A hint that is already smaller stays as it is.
    return sizeHint().boundedTo({Theme::ControlHeight(), QFontMetrics(Theme::Font(role)).height()});
}

void TextButton::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    QPainter painter(this);
    if (isFilled)
        PaintBox(painter, rect(), Theme::ControlRadius, colors.Field, isActive ? colors.Accent : colors.Line);
    if (isDown() || (isEnabled() && underMouse()))
        PaintBox(painter, rect(), Theme::ControlRadius, isDown() ? colors.Pressed : colors.Hover);
    if (Theme::HasVisibleFocus(*this))
        PaintFocusRing(painter, rect(), Theme::ControlRadius, colors);

    QColor color = role == TextRole::Quiet || role == TextRole::Small ? colors.QuietText : colors.Text;
    if (isActive)
        color = colors.Accent;
    painter.setPen(isEnabled() ? color : colors.DisabledText);
    painter.setFont(Theme::Font(role));
    // Only the sides are padded: at the minimum height the line fills the whole button, and
    // padding above and below would leave it too little room.
    const QRect area = rect().adjusted(padding.left(), 0, -padding.right(), 0);
    PaintTextLine(painter, area, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                  ElidedText(painter.font(), UnescapeAmpersands(text()), Qt::ElideMiddle, area.width()));
}

} // namespace Vistaloom
