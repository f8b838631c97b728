#include "CoreComponents/LinkButton.h"

#include "CoreComponents/PlainText.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QPushButton(EscapeAmpersands(text), parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize LinkButton::SizeWithin(int width) const {
    return MeasureWrappedText(UnescapeAmpersands(text()), font(), width) + QSize(0, 4);
}

QSize LinkButton::sizeHint() const {
    return SizeWithin(Theme::Scaled(600));
}

QSize LinkButton::minimumSizeHint() const {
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
    PaintWrappedText(painter, rect(), UnescapeAmpersands(text()), Qt::AlignLeft | Qt::AlignVCenter);
    if (Theme::HasVisibleFocus(*this))
        PaintFocusRing(painter, rect(), Theme::ControlRadius, Theme::Colors(*this));
}

} // namespace Vistaloom
