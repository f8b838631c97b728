/*
 * Replaces the look of a push button with wrapped text in the palette's link colour. The size
 * hint, the height for a width and the painting all unescape the same text and wrap it between the
 * same side insets, so the space asked for matches what is drawn.
 */
#include "CoreComponents/LinkButton.h"

#include "CoreComponents/PlainText.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {
namespace {

/// Between the text and each side, where the focus ring goes, clear of the letters.
int TextInset() {
    return Theme::Scaled(4);
}

} // namespace

LinkButton::LinkButton(const QString& text, QWidget* parent) : QPushButton(EscapeAmpersands(text), parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Qt's layouts call heightForWidth only for a widget whose policy has this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize LinkButton::SizeWithin(int width) const {
    // The insets come off before wrapping and go back on afterwards, so a short text gives a width
    // smaller than the one passed in.
    return MeasureWrappedText(UnescapeAmpersands(text()), font(), width - 2 * TextInset()) + QSize(2 * TextInset(), 4);
}

QSize LinkButton::sizeHint() const {
    return SizeWithin(Theme::Scaled(600));
}

QSize LinkButton::minimumSizeHint() const {
    // Takes the smaller of each dimension, so a text narrower than the limit keeps its own width
    // as the minimum.
    return sizeHint().boundedTo({Theme::Scaled(56), fontMetrics().height()});
}

int LinkButton::heightForWidth(int width) const {
    return SizeWithin(width).height();
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont linkFont = font();
    linkFont.setUnderline(isEnabled() && underMouse());
    painter.setFont(linkFont);
    painter.setPen(palette().color(QPalette::Link));
    PaintWrappedText(painter, rect().adjusted(TextInset(), 0, -TextInset(), 0), UnescapeAmpersands(text()),
                     Qt::AlignLeft | Qt::AlignVCenter);
    if (Theme::HasVisibleFocus(*this))
        PaintFocusRing(painter, rect(), Theme::ControlRadius, Theme::Colors(*this));
}

} // namespace Vistaloom
