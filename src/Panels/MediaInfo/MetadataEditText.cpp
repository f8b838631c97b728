/*
 * Formats locations, altitudes and dates for the editors and parses what was typed back into
 * values. A location is tried as degrees, minutes and seconds first and as decimal degrees second,
 * and its range is checked only after one of them has matched. A date goes to the parser of
 * DateTimeOffset first and then through the patterns of the locale until one fits. Text that
 * cannot be read comes back as an empty optional.
 */
#include "Panels/MediaInfo/MetadataEditText.h"

#include "Platform/NumberText.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace Vistaloom::MetadataEditText {
namespace {

// A number is never split in two: its digits and decimals are taken whole (possessive quantifiers).
constexpr auto number = R"([-+]?\d++(?:[.,]\d++)?+)";
// For minutes and seconds, which take no sign of their own: the sign of the degrees covers the
// whole value.
constexpr auto unsignedNumber = R"(\d++(?:[.,]\d++)?+)";

/// A reference letter right after its number, or alone after spaces.
QString Reference(const char* name, const char* letters) {
    // The lookahead refuses a letter that begins a word or touches a digit, so the N of "North" is
    // no reference letter.
    return QString(R"((?:\s*(?<%1>[%2])(?![\p{L}\d]))?)").arg(name, letters);
}

QString DmsPart(const char* prefix) {
    return QString(R"((?<%1Deg>%2)°\s*(?<%1Min>%3)['′]\s*(?<%1Sec>%3)["″])").arg(prefix, number, unsignedNumber);
}

const QRegularExpression& DmsForm() {
    // Whatever is neither a digit nor a sign may stand between the two halves, so a minus before
    // the longitude stays with its number.
    static const QRegularExpression form(DmsPart("Lat") + Reference("LatRef", "NS") + R"([^-+\d]*)" + DmsPart("Lng") +
                                             Reference("LngRef", "EW"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form;
}

const QRegularExpression& DecimalForm() {
    // A comma followed by a digit belongs to the number: "48,85, 2,35" reads as 48.85 and 2.35,
    // while "48,2" is one number and does not match.
    static const QRegularExpression form(QString(R"((?<LatDeg>%1)°?)").arg(number) + Reference("LatRef", "NS") +
                                             QString(R"([^-+\d]*(?<LngDeg>%1)°?)").arg(number) +
                                             Reference("LngRef", "EW"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form;
}

/// Either "." or "," is the decimal mark of a number of a location.
std::optional<double> ReadNumber(QStringView text) {
    QString plain = text.toString();
    plain.replace(u',', u'.');
    return ParseDouble(plain, QLocale::c());
}

double Signed(const QRegularExpressionMatch& match, const char* reference, QChar negative, double value) {
    // A group that did not take part in the match is captured as an empty string, which leaves the
    // value as it is.
    const QString letter = match.captured(QString::fromLatin1(reference)).toUpper();
    return !letter.isEmpty() && letter.front() == negative ? -value : value;
}

std::optional<double> DmsValue(const QRegularExpressionMatch& match, const QString& prefix) {
    const auto degrees = ReadNumber(match.capturedView(prefix + "Deg"));
    const auto minutes = ReadNumber(match.capturedView(prefix + "Min"));
    const auto seconds = ReadNumber(match.capturedView(prefix + "Sec"));
    if (!degrees || !minutes || !seconds)
        return {};
    // Summed without the sign, which is then read from the text: for -0°30'0" the degrees are
    // zero, so only the typed minus can turn 0.5 into -0.5.
    const double value = std::abs(*degrees) + *minutes / 60 + *seconds / 3600;
    return match.capturedView(prefix + "Deg").startsWith(u'-') ? -value : value;
}

std::optional<Coordinates> Match(const QString& text) {
    // This form has to come first, because the decimal one would also match its text and take
    // 48°51' as the pair 48 and 51.
    if (const auto dms = DmsForm().match(text); dms.hasMatch()) {
        const auto latitude = DmsValue(dms, "Lat"), longitude = DmsValue(dms, "Lng");
        if (latitude && longitude)
            return Coordinates{Signed(dms, "LatRef", u'S', *latitude), Signed(dms, "LngRef", u'W', *longitude)};
    }
    if (const auto decimal = DecimalForm().match(text); decimal.hasMatch()) {
        const auto latitude = ReadNumber(decimal.capturedView(u"LatDeg"));
        const auto longitude = ReadNumber(decimal.capturedView(u"LngDeg"));
        if (latitude && longitude)
            return Coordinates{Signed(decimal, "LatRef", u'S', *latitude), Signed(decimal, "LngRef", u'W', *longitude)};
    }
    return {};
}

/// The locale's short and long forms of a date, alone or with a time, the time without its zone.
QStringList LocalePatterns(const QLocale& locale) {
    QStringList patterns;
    for (const auto dateForm : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString date = locale.dateFormat(dateForm);
        for (const auto timeForm : {QLocale::ShortFormat, QLocale::LongFormat}) {
            QString time = locale.timeFormat(timeForm);
            time.remove(QRegularExpression(R"(\s*t+\s*)"));
            patterns << date + ' ' + time;
        }
        patterns << date;
    }
    // Keeps the first of equal patterns, so the order stays: short forms before long, and a date
    // with a time before the date alone.
    patterns.removeDuplicates();
    return patterns;
}

} // namespace

QString FormatLocation(Coordinates location, const QLocale& locale) {
    return FormatNumber(location.Latitude, u"0.#######", locale) + ", " +
           FormatNumber(location.Longitude, u"0.#######", locale);
}

QString FormatAltitude(double altitude, const QLocale& locale) {
    return FormatNumber(altitude, u"0.##", locale);
}

std::optional<Coordinates> ParseLocation(const QString& text) {
    const auto location = Match(text);
    // Written as a negated "at most", so that a NaN is refused too. Exactly 90 and 180 are
    // accepted.
    if (!location || !(std::abs(location->Latitude) <= 90) || !(std::abs(location->Longitude) <= 180))
        return {};
    return location;
}

std::optional<double> ParseAltitude(const QString& text, const QLocale& locale) {
    // The locale has the first say; text it does not read gets a second try with either mark as
    // the decimal one.
    auto value = ParseDouble(text, locale);
    if (!value)
        value = ReadNumber(text.trimmed());
    return value && std::isfinite(*value) ? value : std::nullopt;
}

QString FormatDateTaken(const DateTimeOffset& date, const QLocale& locale) {
    return date.Format("yyyy-MM-dd HH:mm:ss.ff", locale).value_or(QString());
}

std::optional<DateTimeOffset> ParseDateTaken(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (auto date = DateTimeOffset::Parse(trimmed))
        return date;
    for (const QString& pattern : LocalePatterns(locale)) {
        QDateTime parsed = locale.toDateTime(trimmed, pattern);
        if (!parsed.isValid())
            continue;
        // Read with a two-digit pattern, "20" comes out as 1920 and is moved to 2020, whereas "99"
        // stays 1999 as long as 2099 lies more than twenty years ahead.
        QDate day = parsed.date();
        // A year of two digits is taken in the century that brings it nearest to now.
        if (!pattern.contains("yyy") && day.year() >= 1900 && day.year() < 2000 &&
            day.year() + 100 <= QDate::currentDate().year() + 20)
            day = day.addYears(100);
        const QTime time = parsed.time();
        // Milliseconds times 10,000 are units of 100 nanoseconds: 250 ms become 2,500,000. Parts
        // that are refused here let the next pattern try.
        if (auto date = DateTimeOffset::FromParts(
                {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(), time.msec() * 10'000}))
            return date;
    }
    return {};
}

QString NormalizeLineBreaks(QString text) {
    // The pairs go first; otherwise the CR and the LF of one break would become two line feeds.
    text.replace("\r\n", "\n");
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace Vistaloom::MetadataEditText
