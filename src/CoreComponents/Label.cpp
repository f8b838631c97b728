/*
 * Measures and paints its text itself, in a wrapped or a single-line form, as wordWrap() says.
 * SetRole sets the font and palette role that both forms use, and the size methods add the
 * contents margins to the measured text. The single line is cut by ElidedText(), which the
 * painting and the tool tip share, so that they agree on whether something is cut off.
 */
#include "CoreComponents/Label.h"

#include "CoreComponents/ElidedText.h"
#include "CoreComponents/PlainText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace Vistaloom {
namespace {

constexpr int longestComfortableLine = 420;

QPalette::ColorRole ColorOf(TextRole role) {
    if (role == TextRole::Quiet || role == TextRole::Small || role == TextRole::BarLabel)
        return QPalette::PlaceholderText;
    return role == TextRole::Error ? QPalette::BrightText : QPalette::WindowText;
}

} // namespace

Label::Label(const QString& text, TextRole role, QWidget* parent) : QLabel(parent), role(role) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    SetRole(role);
    if (role == TextRole::Section) // It belongs to what follows, so it keeps further from what came before.
        setContentsMargins(0, Theme::Spacing, 0, 0);
}

void Label::SetRole(TextRole newRole) {
    role = newRole;
    setFont(Theme::Font(role));
    setForegroundRole(ColorOf(role));
}

void Label::SetElideMode(Qt::TextElideMode mode, qsizetype keptLength) {
    elideMode = mode;
    elideKeptLength = keptLength;
    // A mode other than ElideNone gives up wrapping; ElideNone brings it back.
    setWordWrap(mode == Qt::ElideNone);
}

void Label::SetTextOrHide(const QString& text) {
    setText(text);
    if (text.isEmpty() || parentWidget()) // Without a parent it would become a window.
        setVisible(!text.isEmpty());
}

QSize Label::MarginSize() const {
    return QSize(0, 0).grownBy(contentsMargins());
}

QSize Label::sizeHint() const {
    // A wrapped label asks for at most a comfortable line; a single line gets a limit too wide to
    // matter.
    const int widest = wordWrap() ? Theme::Scaled(longestComfortableLine) : QWIDGETSIZE_MAX / 4;
    return MeasureWrappedText(text(), font(), widest) + MarginSize();
}

QSize Label::minimumSizeHint() const {
    const QSize natural = sizeHint();
    // A layout may shrink the label to 56 scaled pixels by one line, or to its natural size where
    // that is smaller.
    return {std::min(natural.width(), Theme::Scaled(56)), std::min(natural.height(), fontMetrics().height())};
}

int Label::heightForWidth(int width) const {
    if (!wordWrap())
        return sizeHint().height();
    // With side margins of 10 pixels each, a width of 200 leaves 180 for the text; the vertical
    // margins are then added to its height.
    return (MeasureWrappedText(text(), font(), width - MarginSize().width()) + MarginSize()).height();
}

QString Label::ElidedText() const {
    const QString shown = text();
    const int width = contentsRect().width();
    const QString lead = shown.left(elideKeptLength);
    const int restWidth = width - fontMetrics().horizontalAdvance(lead);
    // With a kept length of 6, "Named Holiday" keeps "Named " and elides "Holiday" in the
    // remaining width. When the lead alone fills the width, the whole text is elided instead.
    if (lead.isEmpty() || elideMode == Qt::ElideNone || restWidth <= 0)
        return Vistaloom::ElidedText(font(), shown, elideMode, width);
    return lead + Vistaloom::ElidedText(font(), shown.mid(lead.size()), elideMode, restWidth);
}

bool Label::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange)
        setFont(Theme::Font(role));
    // A tool tip of the label's own is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !wordWrap() && ElidedText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainToolTip(text()), this);
        return true;
    }
    return QLabel::event(event);
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    if (wordWrap())
        PaintWrappedText(painter, contentsRect(), text(), alignment());
    else
        PaintTextLine(painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, ElidedText());
}

} // namespace Vistaloom
