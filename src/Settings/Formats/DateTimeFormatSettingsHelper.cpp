/*
 * Builds a format pattern from date and time settings, then turns dates into text with it.
 * FormatDateTime gets the pattern from Prepare, which has GetCustomDateTimeFormatString join a
 * date half and a time half and then escapes the result; the formatted text is recased and
 * stripped of punctuation last. Separators are escaped as they are inserted, but slashes, colons
 * and percent signs only once the pattern is complete. The last prepared format is kept per
 * thread. The display names share the date layouts but involve no pattern.
 */
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"

#include "Settings/Model/SessionSettings.h"

#include <array>
#include <bitset>
#include <optional>

namespace Vistaloom::DateTimeFormatSettingsHelper {

namespace {

// The order matters: JoinDateParts uses each value as an index into its five texts, which both
// callers write in this order.
enum class DatePart { Day, Month, ShortMonthName, MonthName, Year };

/// A date format's parts, and the separators that are customary between them.
struct DateLayout {
    std::vector<DatePart> Parts;
    std::array<const char*, 2> Separators{};
};

DateLayout LayoutOf(CustomDateFormat format) {
    using enum DatePart;
    switch (format) {
    case CustomDateFormat::DayMonthYear: return {{Day, Month, Year}, {"/", "/"}};
    case CustomDateFormat::MonthDayYear: return {{Month, Day, Year}, {"/", "/"}};
    case CustomDateFormat::YearMonthDay: return {{Year, Month, Day}, {"-", "-"}};
    case CustomDateFormat::DayShortMonthNameYear: return {{Day, ShortMonthName, Year}, {"-", "-"}};
    case CustomDateFormat::DayMonthNameYear: return {{Day, MonthName, Year}, {" ", " "}};
    case CustomDateFormat::MonthNameDayYear: return {{MonthName, Day, Year}, {" ", ", "}};
    case CustomDateFormat::DayMonth: return {{Day, Month}, {"/"}};
    case CustomDateFormat::MonthDay: return {{Month, Day}, {"/"}};
    case CustomDateFormat::DayMonthName: return {{Day, MonthName}, {" "}};
    case CustomDateFormat::MonthNameDay: return {{MonthName, Day}, {" "}};
    case CustomDateFormat::MonthNameYear: return {{MonthName, Year}, {" "}};
    case CustomDateFormat::MonthName: return {{MonthName}};
    case CustomDateFormat::Year: return {{Year}};
    default: return {};
    }
}

/// `texts` is indexed by DatePart. Without a separator, the customary ones are used.
QString JoinDateParts(CustomDateFormat format, const std::array<const char*, 5>& texts,
                      const std::optional<QString>& separator) {
    // With "MMMM", "dd" and "yyyy" as texts, MonthNameDayYear gives "MMMM dd, yyyy" by itself and
    // "MMMM-dd-yyyy" with the separator "-". A format without a layout, such as None, gives an
    // empty string.
    const DateLayout layout = LayoutOf(format);
    QString result;
    for (std::size_t i = 0; i < layout.Parts.size(); ++i) {
        if (i > 0)
            result += separator.value_or(QString::fromLatin1(layout.Separators[i - 1]));
        result += QLatin1String(texts[static_cast<std::size_t>(layout.Parts[i])]);
    }
    return result;
}

std::optional<QString> UnlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

/// The escaped separator that a date or time option chooses; nothing for the customary one.
template <class Option>
std::optional<QString> ChooseSeparator(Option option, const QString& custom, const QString& override) {
    // Custom yields a value even when its text is empty, so the parts are then joined with nothing
    // between them. Default with an empty override yields no value, and the caller falls back on
    // its customary separator.
    switch (option) {
    case Option::Default: return UnlessEmpty(EscapeSeparator(override));
    case Option::Custom: return EscapeSeparator(custom);
    case Option::Period: return QStringLiteral(".");
    case Option::Space: return QStringLiteral(" ");
    case Option::Hyphen: return QStringLiteral("-");
    case Option::Underscore: return QStringLiteral("_");
    default: return EscapeSeparator(override);
    }
}

/// What a format and the place that writes it come to before any value is seen.
struct PreparedFormat {
    QString Pattern;
    QLocale Locale;
    /// The ASCII characters that StripUnspecifiedPunctuation removes: the backslash, and the punctuation that the
    /// pattern does not write itself.
    std::bitset<128> Stripped;
};

/// A job's names or a list's rows write many dates in one format, so the last format is kept, one for each thread
/// since the pool formats too. Keyed by all that it comes from; a format that differs in any part is prepared anew.
const PreparedFormat& Prepare(const DateTimeFormatSettings& settings, const DateTimeFormatOptions& options) {
    struct Entry {
        DateTimeFormatSettings Settings;
        DateTimeFormatOptions Options;
        PreparedFormat Format;
    };
    thread_local std::optional<Entry> last;
    // The returned reference points into this thread's entry, so it must be used before the same
    // thread prepares another format.
    if (last && last->Settings == settings && last->Options == options)
        return last->Format;

    PreparedFormat format{
        .Pattern = EscapeCustomDateTimeFormatStringForUse(GetCustomDateTimeFormatString(settings, options)),
        .Locale = GetLocale(settings.Language, options.DefaultLocale),
    };
    format.Stripped.set(u'\\');
    // For "dd MMM yyyy" the space stays and the full stop goes, so "05 janv. 2024" becomes "05
    // janv 2024". A mark that occurs anywhere in the pattern is kept everywhere in the text.
    // Characters added here must be below 128, the size of the bitset.
    for (const QChar c : QStringView(u" .,/:;-+_!?%*^|~#"))
        if (!format.Pattern.contains(c))
            format.Stripped.set(c.unicode());
    last = Entry{settings, options, std::move(format)};
    return last->Format;
}

DateTimeOffset ConvertOffset(DateTimeOffset value, CustomDateTimeOffsetFormat format) {
    if (format == CustomDateTimeOffsetFormat::ConvertToLocal)
        return value.ToLocalTime();
    return format == CustomDateTimeOffsetFormat::ConvertToUtc ? value.ToUniversalTime() : value;
}

} // namespace

const DateTimeFormatSettings& GetBasicFormat(const SessionSettings& settings, BasicDateTimeFormatOption option) {
    return option == BasicDateTimeFormatOption::Compact ? settings.CompactDateTimeFormat
                                                        : settings.StandardDateTimeFormat;
}

QString FormatDateTime(const DateTimeFormatSettings& settings, DateTimeOffset value,
                       const DateTimeFormatOptions& options) {
    const PreparedFormat& format = Prepare(settings, options);
    if (format.Pattern.isEmpty())
        return {};

    QString text =
        ConvertOffset(value, settings.DateTimeOffsetFormat).Format(format.Pattern, format.Locale).value_or(QString());
    // Done on the finished text, so literal words in the pattern change case along with the names.
    if (settings.DateTimeCasing == CustomDateTimeCasingOption::LowerInvariant)
        text = text.toLower();
    else if (settings.DateTimeCasing == CustomDateTimeCasingOption::UpperInvariant)
        text = text.toUpper();

    // The size check comes first because the bitset covers ASCII only; characters beyond it are
    // kept and must not be used as an index.
    if (options.StripUnspecifiedPunctuation)
        text.removeIf([&](QChar c) { return c.unicode() < format.Stripped.size() && format.Stripped[c.unicode()]; });
    return text;
}

// Looks at the settings alone and builds no pattern. A weekday format without a date format does
// not count, as GetCustomDateFormatString writes the weekday only in front of a date.
bool HasDateTime(const DateTimeFormatSettings& settings) {
    if (settings.UseCustomDateTimeFormat)
        return !settings.DateTimeFormatString.isEmpty();
    return settings.DateFormat != CustomDateFormat::None || settings.TimeFormat != CustomTimeFormat::None;
}

QString GetCustomDateTimeFormatString(const DateTimeFormatSettings& settings, const DateTimeFormatOptions& options) {
    if (settings.UseCustomDateTimeFormat)
        return settings.DateTimeFormatString;
    const QString date = GetCustomDateFormatString(settings, options);
    const QString time = GetCustomTimeFormatString(settings, options);
    // The overall separator goes in only between two halves, so a date or a time alone has no
    // stray separator at its end or start.
    if (date.isEmpty() || time.isEmpty())
        return date + time;
    return date + EscapeSeparator(options.OverallSeparator) + time;
}

QString GetCustomDateFormatString(const DateTimeFormatSettings& settings, const DateTimeFormatOptions& options) {
    if (settings.DateFormat == CustomDateFormat::None)
        return {};

    // ChooseSeparator serves the date and the time option alike, so it can name only values that
    // both enums have; Slash is settled here, and Colon in GetCustomTimeFormatString.
    const auto separator =
        settings.DateSeparatorOption == CustomDateSeparatorOption::Slash
            ? QStringLiteral("/")
            : ChooseSeparator(settings.DateSeparatorOption, settings.DateSeparator, options.DefaultSeparatorOverride);
    // ShortMonthName shortens only formats that spell the month out: DayMonthNameYear becomes "dd
    // MMM yyyy", while DayShortMonthNameYear has "MMM" either way.
    QString pattern = JoinDateParts(
        settings.DateFormat,
        {"dd", "MM", "MMM", settings.ShortMonthName ? "MMM" : "MMMM", settings.ShortYear ? "yy" : "yyyy"}, separator);

    // Prepended after joining, so the weekday is set off by the overall separator and not by the
    // date's own: "ddd dd/MM/yyyy".
    if (settings.DateWeekdayFormat == CustomDateWeekdayFormat::ShortName)
        pattern.prepend(QStringLiteral("ddd") + EscapeSeparator(options.OverallSeparator));
    else if (settings.DateWeekdayFormat == CustomDateWeekdayFormat::FullName)
        pattern.prepend(QStringLiteral("dddd") + EscapeSeparator(options.OverallSeparator));
    return pattern;
}

QString GetCustomTimeFormatString(const DateTimeFormatSettings& settings, const DateTimeFormatOptions& options,
                                  bool includeMilliseconds, bool includeOffset) {
    const bool hasSeconds = settings.TimeFormat == CustomTimeFormat::HoursMinutesSeconds;
    if (!hasSeconds && settings.TimeFormat != CustomTimeFormat::HoursMinutes)
        return {};

    QString separator = QStringLiteral(":");
    if (settings.TimeSeparatorOption != CustomTimeSeparatorOption::Colon)
        separator =
            ChooseSeparator(settings.TimeSeparatorOption, settings.TimeSeparator, options.DefaultSeparatorOverride)
                .value_or(separator);

    QString pattern = QLatin1String(settings.IsTwentyFourHourTime ? "HH" : "h") + separator + QStringLiteral("mm");
    if (hasSeconds)
        pattern += separator + QStringLiteral("ss");
    // The decimal sign comes from the locale that Prepare also picks, so it suits the rest of the
    // text: for German the pattern is "HH:mm:ss,fff".
    if (hasSeconds && includeMilliseconds)
        pattern +=
            EscapeSeparator(GetLocale(settings.Language, options.DefaultLocale).decimalPoint()) + QStringLiteral("fff");
    if (!settings.IsTwentyFourHourTime)
        pattern += EscapeSeparator(options.OverallSeparator) + QStringLiteral("tt");
    // U, T and C are not among the letters that EscapeSeparator escapes, so they need no backslash
    // here.
    if (includeOffset)
        pattern += EscapeSeparator(options.OverallSeparator) + QStringLiteral("(UTCzzz)");
    return pattern;
}

QString EscapeSeparator(const QString& separator) {
    // Quotes are among them because a lone one would make the whole pattern malformed.
    constexpr QStringView special = u"dMmyHhsFfgtKz\\'\"";
    QString escaped;
    // "/" and ":" are left alone, because EscapeCustomDateTimeFormatStringForUse adds their
    // backslashes later. A separator " h " becomes " \h ".
    for (const QChar c : separator) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString EscapeCustomDateTimeFormatStringForUse(const QString& pattern) {
    QString escaped;
    bool isEscaped = false;
    for (const QChar c : pattern) {
        // A character that already has its backslash is not given another, so "dd/MM" becomes
        // "dd\/MM" and running this twice changes nothing more.
        if (!isEscaped && QStringView(u"/:%").contains(c))
            escaped += u'\\';
        escaped += c;
        // The second backslash of a pair is itself escaped and does not escape what follows, so in
        // "\\/" the slash still gets its own.
        isEscaped = !isEscaped && c == u'\\';
    }
    return escaped;
}

QLocale GetLocale(const QString& language, const QLocale& fallback) {
    if (language.isEmpty())
        return fallback;
    const QLocale named(language);
    // QLocale turns a name it does not know into the C locale, which is how an unknown language is
    // recognised. The name "C" therefore gives the fallback too.
    return named.language() == QLocale::C ? fallback : named;
}

QString GetDateFormatForDisplay(CustomDateFormat format, const QString& defaultSeparatorOverride) {
    if (format == CustomDateFormat::None)
        return QStringLiteral("None");
    // This is text to be read and not a pattern, so the override is used unescaped. MonthNameYear
    // ignores it and stays "MonthName Year".
    const auto separator =
        format == CustomDateFormat::MonthNameYear ? std::nullopt : UnlessEmpty(defaultSeparatorOverride);
    return JoinDateParts(format, {"Day", "Month", "ShortMthNm", "MonthName", "Year"}, separator);
}

QString GetTimeFormatForDisplay(CustomTimeFormat format, const QString& defaultSeparatorOverride) {
    const QString separator = UnlessEmpty(defaultSeparatorOverride).value_or(QStringLiteral(":"));
    switch (format) {
    case CustomTimeFormat::None: return QStringLiteral("None");
    case CustomTimeFormat::HoursMinutes: return QStringLiteral("Hours%1Mins").arg(separator);
    case CustomTimeFormat::HoursMinutesSeconds: return QStringLiteral("Hours%1Mins%1Secs").arg(separator);
    }
    return {};
}

} // namespace Vistaloom::DateTimeFormatSettingsHelper
