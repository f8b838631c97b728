#include "Theme/TextLine.h"

#include "Theme/Emoji.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

/// A picture of a colour font, such as an emoji, laid out once for its font: the font decodes the picture whenever its
/// advance is asked for, at every layout and at every drawing of a layout, which held a grid of names with emoji for a
/// tenth of a second at each screen. Its runs are placed as a layout of it alone places them, its baseline at Ascent.
struct Picture {
    QList<QGlyphRun> Runs;
    qreal Width = 0;
    qreal Ascent = 0;
    qreal Descent = 0;
};

/// The picture that `cluster` is drawn as in `font`, laid out as it is drawn (an emoji of several characters whole);
/// none where a text font draws it, as "♥" without its selector.
std::optional<Picture> PictureOf(const QString& cluster, const QFont& font) {
    constexpr qsizetype maxKept = 4096;
    thread_local QHash<QString, std::optional<Picture>> pictures;
    const QString key = font.key() + u'\n' + cluster;
    if (const auto found = pictures.constFind(key); found != pictures.cend())
        return *found;
    if (pictures.size() == maxKept)
        pictures.clear();
    QTextLayout layout(cluster, font);
    layout.setFormats(Theme::EmojiSequences(cluster, font));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::optional<Picture> picture;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!runs.isEmpty() &&
        std::ranges::all_of(runs, [](const QGlyphRun& run) { return Theme::IsColorFont(run.rawFont()); }))
        picture = Picture{runs, line.naturalTextWidth(), line.ascent(), line.descent()};
    return pictures[key] = picture;
}

/// What a picture stands in for as its line is laid out: a character of the text's font as wide as the picture, which
/// is drawn in its place. Neutral in direction, as an emoji is.
constexpr QChar pictureStandIn(u'*');

/// The line as the painter lays out one, with each emoji of several characters whole; false where there is no such
/// emoji, which the painter draws as it is. A line of one row takes each picture of a colour font out of the layout,
/// in `pictures` by where its stand-in is, for the painter to draw apart.
bool LayOutLine(QTextLayout& layout, const QString& text, const QFont& font, int flags, int width,
                std::vector<std::pair<int, Picture>>* pictures) {
    QString shown = TakesMnemonics(flags) ? WithoutMnemonics(text) : text;
    const bool isOneRow =
        (flags & Qt::TextSingleLine || !shown.contains(u'\n')) && !(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere));
    QList<QTextLayout::FormatRange> formats;
    if (isOneRow && pictures) {
        QString standIn;
        qsizetype at = 0;
        const qreal standInWidth = QFontMetricsF(font).horizontalAdvance(pictureStandIn);
        for (const Theme::EmojiCluster& cluster : Theme::EmojiClusters(shown)) {
            std::optional<Picture> picture = PictureOf(shown.sliced(cluster.Start, cluster.Length), font);
            if (!picture)
                continue;
            standIn += QStringView(shown).sliced(at, cluster.Start - at);
            QTextCharFormat format;
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(picture->Width - standInWidth);
            format.setForeground(Qt::transparent);
            formats.append({static_cast<int>(standIn.size()), 1, format});
            pictures->emplace_back(static_cast<int>(standIn.size()), std::move(*picture));
            standIn += pictureStandIn;
            at = cluster.Start + cluster.Length;
        }
        if (!pictures->empty())
            shown = standIn + shown.sliced(at);
    }
    if (formats.isEmpty())
        formats = Theme::EmojiSequences(shown, font);
    if (formats.isEmpty())
        return false;
    layout.setText(shown.replace(u'\n', flags & Qt::TextSingleLine ? QChar(u' ') : QChar::LineSeparator));
    layout.setFont(font);
    QTextOption option((Qt::Alignment(flags) & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(DirectionOf(text));
    option.setWrapMode(flags & Qt::TextWordWrap       ? QTextOption::WordWrap
                       : flags & Qt::TextWrapAnywhere ? QTextOption::WrapAnywhere
                                                      : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(std::move(formats));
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
    std::vector<std::pair<int, Picture>> pictures;
    if (!LayOutLine(layout, text, painter.font(), flags, area.width(), &pictures)) {
        const Qt::LayoutDirection before = painter.layoutDirection();
        painter.setLayoutDirection(DirectionOf(text));
        painter.drawText(area, flags | Qt::AlignAbsolute, text);
        painter.setLayoutDirection(before);
        return;
    }
    // A line with pictures is as high as they are, with its baseline where their font would have put it.
    qreal ascent = layout.lineAt(0).ascent();
    qreal descent = layout.lineAt(0).descent();
    for (const auto& [at, picture] : pictures) {
        ascent = std::max(ascent, picture.Ascent);
        descent = std::max(descent, picture.Descent);
    }
    const qreal height = pictures.empty() ? layout.boundingRect().bottom() : ascent + descent;
    const qreal top = flags & Qt::AlignBottom    ? area.height() - height
                      : flags & Qt::AlignVCenter ? (area.height() - height) / 2
                                                 : 0;
    const bool clips = !(flags & Qt::TextDontClip);
    if (clips) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
    }
    const qreal lineTop = area.top() + top + (pictures.empty() ? 0 : ascent - layout.lineAt(0).ascent());
    layout.draw(&painter, QPointF(area.left(), lineTop));
    for (const auto& [at, picture] : pictures) {
        const QTextLine line = layout.lineAt(0);
        const qreal left = std::min(line.cursorToX(at), line.cursorToX(at + 1));
        for (const QGlyphRun& run : picture.Runs)
            painter.drawGlyphRun(QPointF(area.left() + left, area.top() + top + ascent - picture.Ascent), run);
    }
    if (clips)
        painter.restore();
}

int TextLineWidth(const QFont& font, const QString& text, int flags) {
    QTextLayout layout;
    std::vector<std::pair<int, Picture>> pictures;
    if (!LayOutLine(layout, text, font, flags, 1 << 20, &pictures)) {
        const QString shown = TakesMnemonics(flags) ? WithoutMnemonics(text) : text;
        return QFontMetrics(font).horizontalAdvance(shown);
    }
    qreal width = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
    return static_cast<int>(std::ceil(width));
}

} // namespace Vistaloom

namespace Vistaloom {

namespace {

/// Whether `elided`, which keeps the start and the end of `text` around an ellipsis, or all of it, keeps each
/// character of `text` whole, as a reader sees characters.
bool IsCutBetweenCharacters(const QString& text, const QString& elided) {
    if (elided == text || elided.isEmpty())
        return true;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    const auto isBetween = [&](qsizetype at) {
        characters.setPosition(at);
        return characters.isAtBoundary();
    };
    for (qsizetype at = elided.indexOf(QChar(0x2026)); at >= 0; at = elided.indexOf(QChar(0x2026), at + 1)) {
        const QStringView before = QStringView(elided).first(at);
        const QStringView after = QStringView(elided).sliced(at + 1);
        if (before.size() + after.size() <= text.size() && text.startsWith(before) && text.endsWith(after))
            return isBetween(before.size()) && isBetween(text.size() - after.size());
    }
    return false;
}

} // namespace

QString ElidedTextLine(const QFont& font, const QString& text, Qt::TextElideMode mode, int width) {
    const QList<Theme::EmojiCluster> clusters = Theme::EmojiClusters(text);
    const bool hasPicture = std::ranges::any_of(clusters, [&](const Theme::EmojiCluster& cluster) {
        return PictureOf(text.sliced(cluster.Start, cluster.Length), font).has_value();
    });
    if (mode == Qt::ElideNone)
        return QFontMetrics(font).elidedText(text, mode, width);
    if (!hasPicture) {
        // Qt may cut between a letter and its vowel sign or virama ("003…◌்.jpg"), which then stands alone.
        const QString elided = QFontMetrics(font).elidedText(text, mode, width);
        if (IsCutBetweenCharacters(text, elided))
            return elided;
    } else if (TextLineWidth(font, text) <= width) {
        return text;
    }
    // The places between characters as they are drawn, none within an emoji.
    std::vector<qsizetype> places;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    auto cluster = clusters.cbegin();
    for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary()) {
        while (cluster != clusters.cend() && cluster->Start + cluster->Length <= at)
            ++cluster;
        if (cluster == clusters.cend() || at <= cluster->Start)
            places.push_back(at);
    }
    const QChar ellipsis(0x2026);
    // The text that keeps `kept` of its characters, as many from each end as its mode keeps there.
    const auto keeping = [&](std::size_t kept) {
        const std::size_t last = places.size() - 1;
        const std::size_t before = mode == Qt::ElideRight ? kept : mode == Qt::ElideLeft ? 0 : (kept + 1) / 2;
        const std::size_t after = kept - before;
        return text.first(places[before]) + ellipsis + text.sliced(places[last - after]);
    };
    // The most characters that fit, found by halves.
    std::size_t fits = 0;
    for (std::size_t low = 1, high = places.size() - 2; low <= high && high < places.size();) {
        const std::size_t middle = (low + high) / 2;
        if (TextLineWidth(font, keeping(middle)) <= width) {
            fits = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // Nothing, where not even the ellipsis fits.
    const QString elided = keeping(fits);
    return fits > 0 || TextLineWidth(font, elided) <= width ? elided : QString();
}

} // namespace Vistaloom
