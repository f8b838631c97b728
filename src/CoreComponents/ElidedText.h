// Text measured and shortened to a width, as every control that shortens or fits a name does it. Interface thread.
#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace Vistaloom {

/// As QFontMetrics::elidedText, but the ellipsis never meets a full stop, where the two read as four dots
/// ("Pana….jpg"). The part after it takes the character before the stop, and the part before gives up the room; where
/// there is none to give, the stop is left out. A text that fits as it is drawn (PaintTextLine, with each emoji of
/// several characters whole) is left whole.
QString ElidedText(const QFont& font, const QString& text, Qt::TextElideMode mode, int width);

/// The widths of many lines of one font, for the widest of them, far quicker than laying each out: laying out 10,000
/// names in scripts that take their shapes from their neighbours holds the window for a tenth of a second. A bound
/// comes from the width of each letter, with the marks and joiners that go with it, as laid out alone, which it keeps.
class TextWidthBound {
public:
    explicit TextWidthBound(const QFont& font);

    const QFont& Font() const { return font; }

    /// Never below the width that the layout gives the line, whatever its scripts.
    int Of(QStringView line);

    struct Widest {
        std::size_t Index = 0;
        int Width = 0;
    };
    /// The widest of the lines as laid out, and where it is; none for no lines. They are laid out widest bound first,
    /// until no bound left can beat the widest found. Many lines about as wide as the widest would each be laid out:
    /// past MaxLaidOut, the next bound stands for them all, which lets the widest show whole, a few pixels to spare.
    std::optional<Widest> WidestOf(std::span<const QString> lines);
    static constexpr std::size_t MaxLaidOut = 256;

private:
    struct Cluster {
        /// At least as wide as any layout makes it.
        float Width = 0;
        /// As the line is drawn.
        float DrawnWidth = 0;
        /// Drawn from a colour font, whose advances cost a picture's decoding at each layout.
        bool IsColor = false;
    };
    struct Bound {
        int Width = 0;
        bool HasColor = false;
    };
    /// Visits each cluster of the line as (start, end, its measure, whether its script shapes it).
    template <typename Visit>
    void ForEachCluster(QStringView line, Visit visit);
    Bound BoundOf(QStringView line);
    /// The width that the layout gives the line.
    int LaidOutWidth(const QString& line, bool hasColor);
    float AdvanceOf(char16_t letter);
    /// Whether the font itself has the character, without a fallback.
    bool IsInFont(char32_t code);
    /// As it would be laid out in `line`, in the place of a letter of `context` unless that is Script_Common.
    Cluster MeasureCluster(QStringView cluster, QChar::Script context, QStringView line);

    QFont font;
    QFontMetricsF metrics;
    QRawFont primaryFont;
    /// The advance of each letter of the basic plane once it was met, by its code.
    std::vector<float> advances;
    /// Of letters of the basic plane once asked: -1 not yet, else 0 or 1.
    std::vector<std::int8_t> isInFont = std::vector<std::int8_t>(std::size_t{1} << 16, -1);
    /// Of letters with their marks and joiners, of symbols, and of those beyond the basic plane.
    QHash<QString, Cluster> clusters;
};

} // namespace Vistaloom
