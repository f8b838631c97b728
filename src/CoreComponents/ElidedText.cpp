#include "CoreComponents/ElidedText.h"

#include "Theme/Emoji.h"
#include "Theme/TextLine.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Vistaloom {
namespace {

constexpr QChar ellipsis(0x2026);

/// The length of the character that ends at `end`, as a reader sees characters: a letter with its marks, as a Tamil
/// one with its virama ("ல்"), or an emoji of several code points.
qsizetype CharacterBefore(const QString& text, qsizetype end) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.first(end));
    characters.setPosition(end);
    const qsizetype start = characters.toPreviousBoundary();
    return start >= 0 ? end - start : 1;
}

} // namespace

QString ElidedText(const QFont& font, const QString& text, Qt::TextElideMode mode, int width) {
    // QFontMetrics would measure an emoji of several characters as its parts side by side.
    if (mode == Qt::ElideNone || TextLineWidth(font, text) <= width)
        return text;
    const QString elided = ElidedTextLine(font, text, mode, width);
    const qsizetype at = elided.indexOf(ellipsis);
    if (elided == text || at < 0)
        return elided;
    QString before = elided.left(at);
    QString after = elided.sliced(at + 1);
    const auto dropStopsAtEnd = [](QString& part) {
        while (part.endsWith('.'))
            part.chop(1);
    };
    dropStopsAtEnd(before);
    if (after.startsWith('.')) {
        // The character before the stop comes along, and the part before gives up the room for it.
        QString wider = after;
        QString shorter = before;
        for (qsizetype start = text.size() - after.size(); wider.startsWith('.') && start > 0;) {
            const qsizetype length = CharacterBefore(text, start);
            start -= length;
            wider.prepend(text.sliced(start, length));
        }
        while (!shorter.isEmpty() && TextLineWidth(font, shorter + ellipsis + wider) > width)
            shorter.chop(CharacterBefore(shorter, shorter.size()));
        dropStopsAtEnd(shorter);
        if (!wider.startsWith('.') && TextLineWidth(font, shorter + ellipsis + wider) <= width) {
            before = shorter;
            after = wider;
        } else {
            // No room for it: the stop goes instead.
            while (after.startsWith('.'))
                after.remove(0, 1);
        }
    }
    return before + ellipsis + after;
}

} // namespace Vistaloom

namespace Vistaloom {
namespace {

constexpr float unknown = std::numeric_limits<float>::quiet_NaN();
/// The layout may set a kerned pair a fraction of a pixel further apart than its letters stand alone.
constexpr float pairAllowance = 0.5F;
/// Letters of scripts that join or reorder may come out wider among their neighbours than alone: by 8% at most in the
/// fonts tried, for an Arabic letter in the middle of a word. A line with any of them is given a fifth more.
constexpr float shapingAllowance = 1.2F;
/// Far more than the clusters of many names: past it, a cluster is laid out each time it comes.
constexpr qsizetype maxClusters = 1 << 14;
constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr QChar dottedCircle(0x25CC);

/// The code point at `at`, which moves past it.
char32_t TakeCodePoint(QStringView text, qsizetype& at) {
    const QChar first = text[at++];
    if (first.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[at++]);
    return first.unicode();
}

/// A mark, a joiner or another character of format, a skin tone: what goes with the letter before it.
bool GoesWithPrevious(char32_t code) {
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format: return true;
    default: return code >= 0x1F3FB && code <= 0x1F3FF;
    }
}

bool IsRegionalIndicator(char32_t code) {
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

/// Whether the letters of a script keep their shapes and widths whatever stands beside them.
bool KeepsItsShapes(QChar::Script script) {
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Hebrew:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Hangul:
    case QChar::Script_Ethiopic:
    case QChar::Script_Cherokee: return true;
    default: return false;
    }
}

} // namespace

TextWidthBound::TextWidthBound(const QFont& font)
    : font(font), metrics(font), primaryFont(QRawFont::fromFont(font)), advances(std::size_t{1} << 16, unknown) {}

template <typename Visit>
void TextWidthBound::ForEachCluster(QStringView line, Visit visit) {
    // The layout takes a character common to many scripts from the fallback font of the script around it: of the
    // letter before it, or at the start of the line, of the first letter after it.
    QChar::Script runScript = QChar::Script_Common;
    for (qsizetype at = 0; at < line.size() && runScript == QChar::Script_Common;)
        if (const QChar::Script script = QChar::script(TakeCodePoint(line, at)); script > QChar::Script_Common)
            runScript = script;
    for (qsizetype start = 0; start < line.size();) {
        // A cluster: a letter with the marks and joiners that follow it, and after a joiner the letter that it joins.
        qsizetype end = start;
        const char32_t first = TakeCodePoint(line, end);
        bool hasMarks = GoesWithPrevious(first);
        bool isShaped = !KeepsItsShapes(QChar::script(first));
        // Two regional indicators are one flag.
        if (qsizetype next = end;
            IsRegionalIndicator(first) && next < line.size() && IsRegionalIndicator(TakeCodePoint(line, next)))
            end = next;
        for (qsizetype next = end; next < line.size(); end = next) {
            const char32_t code = TakeCodePoint(line, next);
            if (!GoesWithPrevious(code))
                break;
            hasMarks = true;
            if (code == zeroWidthJoiner && next < line.size())
                isShaped = isShaped || !KeepsItsShapes(QChar::script(TakeCodePoint(line, next)));
        }
        if (const QChar::Script script = QChar::script(first); script > QChar::Script_Common)
            runScript = script;
        // One that the font lacks is measured in the script of its place, with the font that the layout takes there.
        const QChar::Script context =
            QChar::script(first) <= QChar::Script_Common && !IsInFont(first) ? runScript : QChar::Script_Common;
        Cluster cluster;
        // A symbol alone may be a picture of the colour font (✅), which is measured once, as a cluster is, and
        // known as one, so that the layout of its line leaves it out.
        if (end == start + 1 && !hasMarks && QChar::category(first) != QChar::Symbol_Other &&
            context == QChar::Script_Common) {
            cluster.Width = cluster.DrawnWidth = AdvanceOf(line[start].unicode());
        } else {
            cluster = MeasureCluster(line.sliced(start, end - start), context, line);
            // Marks on no letter, or on a sign that takes none, may be shown on a dotted circle, as the shaping of
            // their script does among letters of it.
            if (hasMarks && !QChar::isLetterOrNumber(first) && !cluster.IsColor)
                cluster.Width += AdvanceOf(dottedCircle.unicode());
        }
        visit(start, end, cluster, isShaped);
        start = end;
    }
}

TextWidthBound::Bound TextWidthBound::BoundOf(QStringView line) {
    float sum = 0;
    qsizetype count = 0;
    bool isShaped = false;
    bool hasColor = false;
    ForEachCluster(line, [&](qsizetype, qsizetype, const Cluster& cluster, bool isClusterShaped) {
        sum += cluster.Width;
        isShaped = isShaped || isClusterShaped;
        hasColor = hasColor || cluster.IsColor;
        ++count;
    });
    if (isShaped)
        sum *= shapingAllowance;
    return {static_cast<int>(std::ceil(sum + pairAllowance * static_cast<float>(count))), hasColor};
}

int TextWidthBound::Of(QStringView line) {
    return BoundOf(line).Width;
}

int TextWidthBound::LaidOutWidth(const QString& line, bool hasColor) {
    if (!hasColor)
        return QFontMetrics(font).horizontalAdvance(line);
    // A colour font's glyphs are pictures that it decodes whenever it is asked for their advances, at each layout:
    // the pictures are measured once, as clusters, and only the text between them is laid out. Nothing is shaped
    // across a picture, so the parts add up to the whole.
    float sum = 0;
    qsizetype textStart = 0;
    const auto addTextUpTo = [&](qsizetype end) {
        if (end > textStart)
            sum += static_cast<float>(metrics.horizontalAdvance(line.sliced(textStart, end - textStart)));
    };
    ForEachCluster(line, [&](qsizetype start, qsizetype end, const Cluster& cluster, bool) {
        if (!cluster.IsColor)
            return;
        addTextUpTo(start);
        sum += cluster.DrawnWidth;
        textStart = end;
    });
    addTextUpTo(line.size());
    return static_cast<int>(std::ceil(sum));
}

std::optional<TextWidthBound::Widest> TextWidthBound::WidestOf(std::span<const QString> lines) {
    std::vector<std::tuple<int, std::size_t, bool>> bounds;
    bounds.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Bound bound = BoundOf(lines[i]);
        bounds.emplace_back(bound.Width, i, bound.HasColor);
    }
    std::ranges::sort(bounds, std::greater{});
    std::optional<Widest> widest;
    for (std::size_t i = 0; i < bounds.size() && (!widest || std::get<0>(bounds[i]) > widest->Width); ++i) {
        const auto [bound, index, hasColor] = bounds[i];
        if (i >= MaxLaidOut)
            return Widest{index, bound};
        if (const int width = LaidOutWidth(lines[index], hasColor); !widest || width > widest->Width)
            widest = Widest{index, width};
    }
    return widest;
}

float TextWidthBound::AdvanceOf(char16_t letter) {
    float& advance = advances[letter];
    if (std::isnan(advance))
        advance = static_cast<float>(metrics.horizontalAdvance(QChar(letter)));
    return advance;
}

bool TextWidthBound::IsInFont(char32_t code) {
    if (code > 0xFFFF)
        return primaryFont.supportsCharacter(code);
    std::int8_t& isIn = isInFont[code];
    if (isIn < 0)
        isIn = primaryFont.supportsCharacter(code) ? 1 : 0;
    return isIn == 1;
}

TextWidthBound::Cluster TextWidthBound::MeasureCluster(QStringView text, QChar::Script context, QStringView line) {
    // One measured in the place of a script is known by the script, after a character that no text holds.
    QString key = text.toString();
    if (context != QChar::Script_Common)
        key.prepend(QChar(static_cast<char16_t>(context))).prepend(QChar(0xFFFF));
    if (const auto found = clusters.constFind(key); found != clusters.cend())
        return *found;
    // There, a letter of the script comes first, parted from it by a format, so that the two are shaped apart as
    // runs of two fonts are in a line.
    QString placed = text.toString();
    qsizetype offset = 0;
    for (qsizetype at = 0; context != QChar::Script_Common && at < line.size();) {
        const qsizetype letter = at;
        if (QChar::script(TakeCodePoint(line, at)) == context) {
            offset = at - letter;
            placed.prepend(line.sliced(letter, offset));
            break;
        }
    }
    const auto measure = [&](QList<QTextLayout::FormatRange> formats) {
        QTextLayout layout(placed, font);
        if (offset > 0) {
            for (QTextLayout::FormatRange& range : formats)
                range.start += static_cast<int>(offset);
            QTextCharFormat apart;
            apart.setProperty(QTextFormat::UserProperty, true);
            formats.append({static_cast<int>(offset), static_cast<int>(text.size()), apart});
        }
        layout.setFormats(formats);
        layout.beginLayout();
        const QTextLine laidOut = layout.createLine();
        layout.endLayout();
        Cluster cluster{.Width = offset > 0 ? 0 : static_cast<float>(laidOut.naturalTextWidth())};
        for (const QGlyphRun& run : layout.glyphRuns(static_cast<int>(offset), static_cast<int>(text.size()))) {
            if (offset > 0)
                for (const QPointF advance : run.rawFont().advancesForGlyphIndexes(run.glyphIndexes()))
                    cluster.Width += static_cast<float>(advance.x());
            cluster.IsColor = cluster.IsColor || Theme::IsColorFont(run.rawFont());
        }
        return cluster;
    };
    // As it is drawn, an emoji of several characters whole in the colour font. Where the fonts installed break it
    // into pieces from several fonts, a layout that draws the characters as they come is wider: the bound holds for
    // that one too.
    const QList<QTextLayout::FormatRange> emoji = Theme::EmojiSequences(text.toString(), font);
    Cluster cluster = measure(emoji);
    cluster.DrawnWidth = cluster.Width;
    if (!emoji.isEmpty())
        cluster.Width = std::max(cluster.Width, measure({}).Width);
    if (clusters.size() < maxClusters)
        clusters.insert(key, cluster);
    return cluster;
}

} // namespace Vistaloom
