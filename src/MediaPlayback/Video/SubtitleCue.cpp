/*
 * Turns tagged subtitle text into plain text with format runs, and lays that out for drawing near
 * the bottom of a frame. Parse splits each row into tag blocks and text, with a Style that the
 * blocks change and the text after them takes on. SubtitleLayout then breaks the text twice at the
 * same width, once with an outline and once without, and keeps one transform from its reference
 * space to the frame. Bounds and Paint both go through that transform, so they agree on where the
 * text stands.
 */
#include "MediaPlayback/Video/SubtitleCue.h"

#include "Theme/Emoji.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QRegularExpression>

namespace Vistaloom {

namespace {

// Text is laid out on a frame of this height, and scaled to the real one.
constexpr double referenceHeight = 1080;
// This gives rows of 67.5, letters of 54 and an outline of 6.48 units.
constexpr double lineHeight = 0.0625 * referenceHeight;
constexpr double fontSize = 0.8 * lineHeight;
constexpr double outlineWidth = 0.12 * fontSize;
/// Of the frame, left free at the sides and the bottom.
constexpr double inset = 0.05;
/// More than a frame has room for.
constexpr qsizetype longestText = 4000;

struct Style {
    QTextCharFormat Format;
    /// What follows is a vector drawing, not text.
    bool IsDrawing = false;
};

void ApplyTags(Style& style, const QString& block) {
    // The alternatives share their group numbers, so the name is in 1 and the value in 2 whichever
    // matches. A letter needs its digits, and a colour must end at a backslash or at the block's
    // end, so longer names that start alike are passed over.
    static const QRegularExpression tag(
        R"(\\(?|([biusp])(\d+)|1?(c)(?:&H([0-9a-fA-F]{1,8})&?)?(?=\\|$)|(fn|r)([^\\]*)))");
    QTextCharFormat& format = style.Format;
    for (const QRegularExpressionMatch& match : tag.globalMatch(block)) {
        const QString name = match.captured(1);
        const QString value = match.captured(2);
        const int number = value.toInt();
        if (name == "b") {
            // The value is either a switch or a weight: 1 and 700 give bold, 0 and 400 normal.
            format.setFontWeight(number == 1 || number >= QFont::Bold ? QFont::Bold : QFont::Normal);
        } else if (name == "i") {
            format.setFontItalic(number != 0);
        } else if (name == "u") {
            format.setFontUnderline(number != 0);
        } else if (name == "s") {
            format.setFontStrikeOut(number != 0);
        } else if (name == "p") {
            style.IsDrawing = number != 0;
        } else if (name == "c") {
            // Blue comes first in the text, so 0000FF is red: Qt's lowest byte, read by qBlue,
            // goes in as red. Digits above the lower six are ignored.
            const QRgb bgr = value.isEmpty() ? 0xffffff : value.toUInt(nullptr, 16);
            format.setForeground(QColor(qBlue(bgr), qGreen(bgr), qRed(bgr)));
        } else if (name == "fn") {
            format.setFontFamilies({value.isEmpty() ? Theme::Font(TextRole::Body).family() : value});
        } else {
            format = {};
        }
    }
}

QString Unescaped(QString text) {
    // A line break passes through '\n' and ends as the separator that QTextLayout breaks lines at.
    text.replace("\\N", "\n").replace("\\n", " ").replace("\\h", QChar(QChar::Nbsp));
    return text.replace("\\{", "{").replace("\\}", "}").replace(u'\n', QChar::LineSeparator);
}

void LayOut(QTextLayout& text, const QList<QTextLayout::FormatRange>& runs, double width) {
    QFont font = Theme::Font(TextRole::Body);
    font.setPixelSize(static_cast<int>(fontSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setFont(font);
    text.setTextOption(option);
    // Each emoji of several characters whole, over the style of its run.
    text.setFormats(runs + Theme::EmojiSequences(text.text(), font));
    text.beginLayout();
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
        line.setLineWidth(width);
        // Rows have a fixed pitch, whatever the height of the fonts in them, so the height is the
        // line count times lineHeight.
        line.setPosition({0, line.lineNumber() * lineHeight});
    }
    text.endLayout();
}

} // namespace

SubtitleCue SubtitleCue::Parse(const QString& tagged) {
    // Either a block in braces or a stretch of text, in which an escaped opening brace does not
    // start a block. A brace that is never closed matches neither and is dropped, so "a{b" gives
    // "a" and "b".
    static const QRegularExpression piece(R"(\{([^}]*)\}|((?:\\\{|[^{])+))");
    SubtitleCue cue;
    // Lines that are on at the same time come one to a row, each with styles of its own.
    for (const QString& event : tagged.left(longestText).split(u'\n', Qt::SkipEmptyParts)) {
        if (!cue.Text.isEmpty())
            cue.Text += QChar::LineSeparator;
        Style style;
        for (const QRegularExpressionMatch& match : piece.globalMatch(event)) {
            if (match.hasCaptured(1)) {
                ApplyTags(style, match.captured(1));
            } else if (!style.IsDrawing) {
                const QString run = Unescaped(match.captured(2));
                // The run starts at the text's present length, so it is recorded before the text
                // is appended.
                cue.Runs.append({static_cast<int>(cue.Text.size()), static_cast<int>(run.size()), style.Format});
                cue.Text += run;
            }
        }
    }
    return cue;
}

SubtitleLayout::SubtitleLayout(const SubtitleCue& cue, QSizeF frame) : text(cue.Text), outline(cue.Text) {
    const double scale = frame.height() / referenceHeight;
    // The width is in reference units: a frame of 640 by 360 has a scale of 1/3 and leaves 1728 of
    // 1920.
    const double width = frame.width() / scale * (1 - 2 * inset);
    QTextLayout::FormatRange stroke{0, static_cast<int>(cue.Text.size()), {}};
    stroke.format.setTextOutline(QPen(Qt::black, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    LayOut(text, cue.Runs, width);
    // The same runs and width as above, so that both layouts break their lines alike and cover
    // each other.
    LayOut(outline, cue.Runs + QList{stroke}, width);
    const double height = text.lineCount() * lineHeight;

    // Too many lines shrink to fit.
    const double room = referenceHeight * (1 - 2 * inset);
    // The room is 972 units, or 14.4 rows. Twenty rows need 1350 and shrink to 0.72. The lower
    // bound on the height avoids a division by zero for empty text.
    const double fitted = scale * std::min(1.0, room / std::max(height, lineHeight));
    // Points go through these steps from last to first: the block's bottom centre moves to the
    // origin, is scaled there, and then goes to the middle of the frame, 5% above its bottom.
    // Shrunk text therefore keeps its bottom edge.
    toFrame.translate(frame.width() / 2, frame.height() * (1 - inset));
    toFrame.scale(fitted, fitted);
    toFrame.translate(-width / 2, -height);
}

QRectF SubtitleLayout::Bounds() const {
    QRectF bounds;
    for (int index = 0; index < text.lineCount(); ++index)
        bounds |= text.lineAt(index).naturalTextRect();
    // The margin leaves room for the outline, half of which lies outside the letters. Without text
    // there must be none, or the result would not be empty.
    return bounds.isEmpty() ? QRectF() : toFrame.mapRect(bounds + (QMarginsF() + 2 * outlineWidth));
}

void SubtitleLayout::Paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(toFrame, true);
    // For text whose runs set no colour.
    painter.setPen(Qt::white);
    // The outline straddles the edge of each letter, so the letters go over it again.
    outline.draw(&painter, {});
    text.draw(&painter, {});
    painter.restore();
}

} // namespace Vistaloom
