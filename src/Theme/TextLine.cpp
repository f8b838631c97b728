#include "Theme/TextLine.h"

#include "Theme/Emoji.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace Vistaloom {
namespace {

bool TakesMnemonics(int flags) {
    return flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
}

/// The text as drawn without its mnemonics: "&&" as "&", and no lone "&".
QString WithoutMnemonics(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

/// Lays the line out as the painter lays out one, with each emoji of several characters whole; none where there is
/// no such emoji, which the painter draws as it is.
bool LayOutLine(QTextLayout& layout, const QString& text, const QFont& font, int flags, int width) {
    const QString shown = TakesMnemonics(flags) ? WithoutMnemonics(text) : text;
    QList<QTextLayout::FormatRange> emoji = Theme::EmojiSequences(shown, font);
    if (emoji.isEmpty())
        return false;
    layout.setText(QString(shown).replace(u'\n', flags & Qt::TextSingleLine ? QChar(u' ') : QChar::LineSeparator));
    layout.setFont(font);
    QTextOption option((Qt::Alignment(flags) & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(DirectionOf(shown));
    option.setWrapMode(flags & Qt::TextWordWrap       ? QTextOption::WordWrap
                       : flags & Qt::TextWrapAnywhere ? QTextOption::WrapAnywhere
                                                      : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(std::move(emoji));
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, std::ceil(height)));
        height = std::ceil(height) + line.height();
    }
    layout.endLayout();
    return true;
}

} // namespace

Qt::LayoutDirection DirectionOf(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void PaintTextLine(QPainter& painter, const QRect& area, int flags, const QString& text) {
    QTextLayout layout;
    if (!LayOutLine(layout, text, painter.font(), flags, area.width())) {
        const Qt::LayoutDirection before = painter.layoutDirection();
        painter.setLayoutDirection(DirectionOf(text));
        painter.drawText(area, flags | Qt::AlignAbsolute, text);
        painter.setLayoutDirection(before);
        return;
    }
    const qreal height = layout.boundingRect().bottom();
    const qreal top = flags & Qt::AlignBottom    ? area.height() - height
                      : flags & Qt::AlignVCenter ? (area.height() - height) / 2
                                                 : 0;
    const bool clips = !(flags & Qt::TextDontClip);
    if (clips) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
    }
    layout.draw(&painter, QPointF(area.left(), area.top() + top));
    if (clips)
        painter.restore();
}

int TextLineWidth(const QFont& font, const QString& text, int flags) {
    QTextLayout layout;
    if (!LayOutLine(layout, text, font, flags, 1 << 20)) {
        const QString shown = TakesMnemonics(flags) ? WithoutMnemonics(text) : text;
        return QFontMetrics(font).horizontalAdvance(shown);
    }
    qreal width = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
    return static_cast<int>(std::ceil(width));
}

} // namespace Vistaloom
