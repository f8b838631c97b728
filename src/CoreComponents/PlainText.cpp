#include "CoreComponents/PlainText.h"

#include "Theme/Emoji.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace Vistaloom {
namespace {

/// The ascent and descent of the line, of the font and of the fonts of what it shows. An invisible character, such as a
/// word joiner or an isolate of a direction, that the font lacks is taken from a fallback font, whose height Qt gives
/// the line: that would make a line as tall as the tallest font installed that has one, and a label taller when its
/// text holds a path.
std::pair<qreal, qreal> ExtentOfShown(const QTextLayout& layout, const QTextLine& line) {
    const QFontMetricsF metrics(layout.font());
    if (line.ascent() <= metrics.ascent() && line.descent() <= metrics.descent())
        return {line.ascent(), line.descent()};
    qreal ascent = metrics.ascent();
    qreal descent = metrics.descent();
    const QString& text = layout.text();
    const int end = line.textStart() + line.textLength();
    for (int start = line.textStart(); start < end;) {
        if (text[start].category() == QChar::Other_Format) {
            ++start;
            continue;
        }
        int shownEnd = start;
        while (shownEnd < end && text[shownEnd].category() != QChar::Other_Format)
            ++shownEnd;
        for (const QGlyphRun& run : layout.glyphRuns(start, shownEnd - start)) {
            ascent = std::max(ascent, run.rawFont().ascent());
            descent = std::max(descent, run.rawFont().descent());
        }
        start = shownEnd;
    }
    return {std::min(ascent, line.ascent()), std::min(descent, line.descent())};
}

/// Breaks the layout's text into lines of whole-pixel height and returns their extent.
QSize BreakLines(QTextLayout& layout, int width, Qt::Alignment alignment) {
    QTextOption option((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(DirectionOf(layout.text()));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(Theme::EmojiSequences(layout.text(), layout.font()));

    constexpr int leading = 2;
    QSize extent(0, 0);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const auto [ascent, descent] = ExtentOfShown(layout, line);
        // The line's baseline stays where the fonts of what it shows put it.
        const int top = extent.height() + leading / 2;
        line.setPosition(QPointF(0, top - (line.ascent() - ascent)));
        extent.rheight() += static_cast<int>(std::ceil(ascent + descent)) + leading;
        extent.setWidth(std::max(extent.width(), static_cast<int>(std::ceil(line.naturalTextWidth())) + 1));
    }
    layout.endLayout();
    return extent;
}

/// A "/" that begins a word, as a path's does, also one that an isolate of its direction sets apart.
bool IsLeadingSlash(const QString& text, qsizetype i) {
    if (text[i] != u'/' || i + 1 == text.size() || text[i + 1].isSpace() || text[i + 1] == u'/')
        return false;
    qsizetype start = i;
    while (start > 0 && text[start - 1].category() == QChar::Other_Format)
        --start;
    if (start == 0)
        return true;
    const QChar before = text[start - 1];
    return before.isSpace() || before == u'\'' || before == u'"' || before.category() == QChar::Punctuation_Open ||
           before.category() == QChar::Punctuation_InitialQuote;
}

/// A hyphen within a word, as in a file's name, which a line would otherwise end in, parting the name.
bool IsHyphenInWord(const QString& text, qsizetype i) {
    return text[i] == u'-' && i + 1 < text.size() && !text[i + 1].isSpace() && text[i + 1] != QChar::LineSeparator;
}

/// A "/" between two names of a path, which Qt would not break at: a path would be one long word, cut anywhere where
/// a line ends, inside a name ("holiday" and "-photos"). One that is set off already, as WithWholeName sets them, is
/// left as it is.
bool IsSlashBetweenNames(const QString& text, qsizetype i) {
    const auto isName = [](QChar c) {
        return !c.isSpace() && c != u'/' && c != QChar::LineSeparator && c.category() != QChar::Other_Format;
    };
    return text[i] == u'/' && i > 0 && i + 1 < text.size() && isName(text[i - 1]) && isName(text[i + 1]);
}

/// The text as it is laid out: its lines apart, and a path's leading "/" joined to its first name and a hyphen to what
/// follows it, so that no line ends in one as if the path or the name were done. A path breaks before the "/" of each
/// of its names. A word too long for a line still breaks where it must.
QString LaidOutText(QString text) {
    constexpr QChar wordJoiner(0x2060);
    constexpr QChar zeroWidthSpace(0x200B);
    text.remove(u'\r').replace(u'\n', QChar::LineSeparator);
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (IsLeadingSlash(text, i) || IsHyphenInWord(text, i)) {
            text.insert(i + 1, wordJoiner);
        } else if (IsSlashBetweenNames(text, i)) {
            text.insert(i + 1, wordJoiner);
            text.insert(i, zeroWidthSpace);
        }
    }
    return text;
}

} // namespace

QSize MeasureWrappedText(const QString& text, const QFont& font, int width) {
    // When one control changes, Qt's layouts ask every other in the panel for its height again, several times.
    constexpr qsizetype maxRemembered = 8192;
    thread_local QHash<std::pair<QString, std::size_t>, QSize> remembered;
    const std::pair key(text, qHashMulti(0, font, width));
    if (const auto found = remembered.constFind(key); found != remembered.cend())
        return *found;
    if (remembered.size() == maxRemembered)
        remembered.clear();
    QTextLayout layout(LaidOutText(text), font);
    return remembered[key] = BreakLines(layout, width, Qt::AlignLeft);
}

void PaintWrappedText(QPainter& painter, const QRect& area, const QString& text, Qt::Alignment alignment) {
    QTextLayout layout(LaidOutText(text), painter.font());
    const int spare = std::max(0, area.height() - BreakLines(layout, area.width(), alignment).height());
    const int top = alignment & Qt::AlignVCenter ? spare / 2 : alignment & Qt::AlignBottom ? spare : 0;
    layout.draw(&painter, area.topLeft() + QPoint(0, top));
}

QString Isolated(const QString& text) {
    // First strong isolate ... pop directional isolate.
    return QChar(0x2068) + text + QChar(0x2069);
}

QString WithWholeName(const QString& path) {
    constexpr QChar wordJoiner(0x2060);
    constexpr QChar zeroWidthSpace(0x200B);
    const qsizetype slash = path.lastIndexOf(u'/');
    QString name = path.sliced(slash + 1).replace(u' ', QChar(QChar::Nbsp));
    if (slash < 0)
        return name;
    // The folders break only between one another, after a slash, and before the slash of the name, so that a long
    // last folder does not take the name with it into a word cut where the line ends.
    QString folders;
    for (qsizetype i = 0; i < slash; ++i) {
        folders.append(path[i] == u' ' ? QChar(QChar::Nbsp) : path[i]);
        if (path[i] == u'/' && i > 0)
            folders.append(zeroWidthSpace);
    }
    return folders + zeroWidthSpace + u'/' + wordJoiner + name;
}

QString EscapeAmpersands(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

QString UnescapeAmpersands(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString PlainToolTip(const QString& text) {
    return text.isEmpty() ? text
                          : QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(Theme::EmojiMarkup(text));
}

} // namespace Vistaloom
