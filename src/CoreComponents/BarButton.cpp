/*
 * A bar button that paints an icon with an optional label below it, and falls back to the plain
 * IconButton painting when the label is hidden.
 */
#include "CoreComponents/BarButton.h"

#include "CoreComponents/ElidedText.h"
#include "Theme/TextLine.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {

// The description goes to IconButton, while the label becomes the button's text, which
// PaintContent reads. The Maximum policy lets a layout shrink the button below its size hint, but
// not stretch it.
BarButton::BarButton(Icon icon, const QString& label, const QString& description, QWidget* parent)
    : IconButton(icon, description, parent) {
    setText(label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Repaints only on a real change. The size hints do not depend on the label, so no new layout is
// needed.
void BarButton::SetLabelVisible(bool value) {
    if (std::exchange(isLabelVisible, value) != value)
        update();
}

QSize BarButton::sizeHint() const {
    return {Theme::Scaled(46), Theme::Scaled(42)};
}

QSize BarButton::minimumSizeHint() const {
    return {Theme::ControlHeight(), sizeHint().height()};
}

void BarButton::PaintContent(QPainter& painter, Icon shownIcon, const QColor& color) {
    if (!isLabelVisible)
        return IconButton::PaintContent(painter, shownIcon, color);

    const int iconHeight = Theme::Scaled(Theme::IconSize + 6);
    const int labelHeight = Theme::Scaled(13);
    // Centres icon and label as one block. Unscaled, with a height of 42 and an icon size of 16,
    // this is (42 - 22 - 13) / 2 = 3.
    const int top = (height() - iconHeight - labelHeight) / 2;
    PaintIcon(painter, shownIcon, QRect(0, top, width(), iconHeight), color);

    painter.setFont(Theme::Font(TextRole::BarLabel));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // The short label steps in only if there is one and the full text is wider than the button; if
    // that is still too wide, it is elided.
    const bool isShortened = !shortLabel.isEmpty() && TextLineWidth(painter.font(), text()) > width();
    PaintTextLine(painter, QRect(0, top + iconHeight, width(), labelHeight), Qt::AlignCenter | Qt::TextDontClip,
                  ElidedText(painter.font(), isShortened ? shortLabel : text(), Qt::ElideRight, width() + 1));
}

} // namespace Vistaloom
