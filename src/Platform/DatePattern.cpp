/*
 * Turns a date and time into text by a pattern. A pattern of one character goes to
 * FormatNamedForm, which joins Qt's locale texts or comes back through DateTimeOffset::Format with
 * a longer pattern. Any other, the empty one included, goes to PatternWriter, which walks it once,
 * copying quoted and escaped text and treating each run of one letter as a field. A malformed
 * pattern gives nullopt, not partial text.
 */
#include "Platform/DatePattern.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <charconv>

namespace Vistaloom {
namespace {

// A tick is 100 nanoseconds, so seven digits write a fraction of a second in full.
constexpr qsizetype FractionDigits = 7;

/// Appends the number with zeros before it, to at least `width` characters.
void AppendPadded(QString& text, int number, qsizetype width) {
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    const qsizetype length = end - digits;
    // The number 7 at width 3 becomes 007; a number longer than the width is written whole.
    if (width > length)
        text.resize(text.size() + width - length, u'0');
    text.append(QLatin1StringView(digits, length));
}

QString Padded(int number, qsizetype width) {
    QString text;
    AppendPadded(text, number, width);
    return text;
}

/// What stands between the first two fields of one of the locale's own patterns.
QString SeparatorIn(const QString& localePattern, QChar fallback) {
    // In dd.MM.yyyy the first match is the second d with the point after it, so the point is
    // captured.
    static const QRegularExpression between("[dMyhH]([-./:])");
    const auto match = between.match(localePattern);
    return match.hasMatch() ? match.captured(1) : QString(fallback);
}

/// Writes one value by a pattern, field by field.
class PatternWriter {
public:
    PatternWriter(const DateTimeOffset& value, const QLocale& locale)
        : parts(value.Parts()), offset(value.Offset()), locale(locale) {}

    std::optional<QString> Write(const QString& pattern) {
        // Only a month's name asks whether a day stands beside it.
        static const QRegularExpression dayOfMonth(R"((?<![d\\])dd?(?!d))");
        // A lone d or dd counts as a day, a weekday's ddd or dddd does not: "MMMM d" sets this,
        // "dddd, MMMM" leaves it false.
        hasDayOfMonth = pattern.contains(u"MMM") && pattern.contains(dayOfMonth);
        text.reserve(pattern.size() + 16);

        // Null outside quotes, otherwise the mark that opened the current one.
        QChar quote;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            // Tested before the quotes, so a backslash escapes inside them too. One at the very
            // end has nothing to escape and makes the pattern malformed.
            if (c == u'\\') {
                if (++i == pattern.size())
                    return std::nullopt;
                text += pattern[i];
            } else if (!quote.isNull()) {
                // Only the mark that opened the quote closes it; the other kind is plain text
                // within.
                if (c == quote)
                    quote = {};
                else
                    text += c;
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c != u'%') {
                // A percent sign writes nothing, which lets a single field escape being read as a
                // named form: "d" is the short date, "%d" the day of the month.
                qsizetype count = 1;
                // Leaves i on the last character of the run, and the outer loop then steps past
                // it.
                for (; i + 1 < pattern.size() && pattern[i + 1] == c; ++i)
                    ++count;
                if (c.toLower() == u'f' && count > FractionDigits)
                    return std::nullopt;
                // Shows afterwards whether the field wrote anything: at 5 seconds sharp, "ss.FFF"
                // gives 05.
                const qsizetype start = text.size();
                AppendField(c, count);
                // A fraction that is left out takes its point with it.
                if (c == u'F' && text.size() == start && text.endsWith(u'.'))
                    text.chop(1);
            }
        }
        return quote.isNull() ? std::optional(text) : std::nullopt;
    }

private:
    void AppendField(QChar letter, qsizetype count) {
        // Hours, minutes and seconds are padded to two digits at most, however long the run; a
        // year is padded to the whole run.
        const qsizetype width = std::min<qsizetype>(count, 2);
        const auto length = count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
        switch (letter.unicode()) {
        // The year 2005 gives 5 for y, 05 for yy, 2005 for yyyy and 02005 for yyyyy.
        case u'y': return AppendPadded(text, count <= 2 ? parts.Year % 100 : parts.Year, count);
        case u'M':
            if (count <= 2)
                return AppendPadded(text, parts.Month, count);
            // Many languages inflect a month's name next to a day.
            text +=
                hasDayOfMonth ? locale.monthName(parts.Month, length) : locale.standaloneMonthName(parts.Month, length);
            return;
        case u'd':
            if (count <= 2)
                return AppendPadded(text, parts.Day, count);
            text += locale.dayName(QDate(parts.Year, parts.Month, parts.Day).dayOfWeek(), length);
            return;
        // Hour 0 gives (0 + 11) % 12 + 1 = 12, and hour 13 gives (13 + 11) % 12 + 1 = 1.
        case u'h': return AppendPadded(text, (parts.Hour + 11) % 12 + 1, width);
        case u'H': return AppendPadded(text, parts.Hour, width);
        case u'm': return AppendPadded(text, parts.Minute, width);
        case u's': return AppendPadded(text, parts.Second, width);
        case u'f':
        case u'F': text += Fraction(count, letter == u'F'); return;
        // A length of -1 makes left return the whole text; a single t keeps its first character.
        case u't': text += (parts.Hour < 12 ? locale.amText() : locale.pmText()).left(count == 1 ? 1 : -1); return;
        case u'z': text += Offset(count); return;
        case u'K': text += Offset(3).repeated(count); return;
        case u'g': text += QLatin1StringView("A.D."); return;
        case u'/': text += SeparatorIn(locale.dateFormat(QLocale::ShortFormat), letter).repeated(count); return;
        case u':': text += SeparatorIn(locale.timeFormat(QLocale::ShortFormat), letter).repeated(count); return;
        // Spaces, punctuation and letters without a meaning, such as the T and Z of the fixed
        // forms, stand for themselves.
        default: text += QString(count, letter); return;
        }
    }

    QString Fraction(qsizetype count, bool dropZeros) const {
        // Padding comes before the cut because leading zeros carry value: 50,000 ticks are
        // 0050000, of which three digits are 005. The rest is cut off, not rounded.
        QString digits = Padded(parts.Ticks, FractionDigits).left(count);
        while (dropZeros && digits.endsWith(u'0'))
            digits.chop(1);
        return digits;
    }

    QString Offset(qsizetype count) const {
        // The sign comes from the whole offset, since an hour count of zero could not carry it.
        // Two hours ahead gives +2, +02 or +02:00 for one, two or three letters.
        const QString hours = (offset.Ticks() < 0 ? "-" : "+") + Padded(std::abs(offset.Hours()), count == 1 ? 1 : 2);
        return count <= 2 ? hours : hours + u':' + Padded(std::abs(offset.Minutes()), 2);
    }

    DateTimeParts parts;
    TimeSpan offset;
    // Held by reference, so the locale must outlive the writer.
    const QLocale& locale;
    bool hasDayOfMonth = false;
    QString text;
};

/// A pattern of one letter names a whole form.
std::optional<QString> FormatNamedForm(const DateTimeOffset& value, QChar name, const QLocale& locale) {
    const DateTimeParts parts = value.Parts();
    const QDate date(parts.Year, parts.Month, parts.Day);
    const QTime time(parts.Hour, parts.Minute, parts.Second);

    // Qt's short dates have two-digit years, and its only times with seconds also name the zone.
    static const QRegularExpression year("y+");
    // The character before the minutes is captured and repeated before the seconds: "h:mm AP"
    // becomes "h:mm:ss AP". The lookahead leaves a pattern that already has seconds alone.
    static const QRegularExpression minutes("(.)mm(?!.ss)");
    auto shortDate = locale.toString(date, locale.dateFormat(QLocale::ShortFormat).replace(year, "yyyy"));
    auto longDate = locale.toString(date, QLocale::LongFormat);
    auto shortTime = locale.toString(time, QLocale::ShortFormat);
    auto longTime = locale.toString(time, locale.timeFormat(QLocale::ShortFormat).replace(minutes, R"(\1mm\1ss)"));

    switch (name.unicode()) {
    case u'd': return shortDate;
    case u'D': return longDate;
    case u't': return shortTime;
    case u'T': return longTime;
    case u'g': return shortDate + u' ' + shortTime;
    case u'G': return shortDate + u' ' + longTime;
    case u'f': return longDate + u' ' + shortTime;
    case u'F': return longDate + u' ' + longTime;
    case u'm':
    case u'M': return value.Format("MMMM d", locale);
    case u'y':
    case u'Y': return value.Format("MMMM yyyy", locale);
    case u'o':
    // The C locale keeps this and the forms below the same whatever locale the caller passes.
    case u'O': return value.Format("yyyy-MM-ddTHH:mm:ss.fffffffzzz", QLocale::c());
    case u's': return value.Format("yyyy-MM-ddTHH:mm:ss", QLocale::c());
    // Converted first, because the Z here, like the GMT below, is literal text and not derived
    // from the offset.
    case u'u': return value.ToUniversalTime().Format("yyyy-MM-dd HH:mm:ssZ", QLocale::c());
    case u'r':
    case u'R': return value.ToUniversalTime().Format("ddd, dd MMM yyyy HH:mm:ss 'GMT'", QLocale::c());
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QString> FormatDatePattern(const DateTimeOffset& value, const QString& pattern, const QLocale& locale) {
    if (pattern.size() == 1)
        return FormatNamedForm(value, pattern[0], locale);
    return PatternWriter(value, locale).Write(pattern);
}

} // namespace Vistaloom
