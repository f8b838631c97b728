#pragma once

#include <QString>

namespace Vistaloom {

enum class CustomDateFormat {
    None,
    DayMonthYear,
    MonthDayYear,
    YearMonthDay,
    DayShortMonthNameYear,
    DayMonthNameYear,
    MonthNameDayYear,
    DayMonth,
    MonthDay,
    DayMonthName,
    MonthNameDay,
    MonthNameYear,
    MonthName,
    Year,
};
enum class CustomDateSeparatorOption { Default, None, Custom, Slash, Period, Space, Hyphen, Underscore };
enum class CustomTimeSeparatorOption { Default, None, Custom, Colon, Period, Space, Hyphen, Underscore };
enum class CustomDateWeekdayFormat { None, ShortName, FullName };
enum class CustomTimeFormat { None, HoursMinutes, HoursMinutesSeconds };
enum class CustomDateTimeOffsetFormat { Ignore, ConvertToUtc, ConvertToLocal };
enum class CustomDateTimeCasingOption { Natural, LowerInvariant, UpperInvariant };

/// Which of the session's two formats a piece of information uses.
enum class BasicDateTimeFormatOption { Standard, Compact, Custom };

/// How a date and time is written: a combination of parts, or a pattern typed by the user. DateTimeFormatSettingsHelper
/// turns it into text.
struct DateTimeFormatSettings {
    bool UseCustomDateTimeFormat = false;
    CustomDateFormat DateFormat = CustomDateFormat::YearMonthDay;
    bool ShortYear = false;
    bool ShortMonthName = false;
    CustomDateSeparatorOption DateSeparatorOption = CustomDateSeparatorOption::Default;
    QString DateSeparator = QStringLiteral("-");
    CustomDateWeekdayFormat DateWeekdayFormat = CustomDateWeekdayFormat::None;
    CustomTimeFormat TimeFormat = CustomTimeFormat::HoursMinutesSeconds;
    bool IsTwentyFourHourTime = true;
    CustomTimeSeparatorOption TimeSeparatorOption = CustomTimeSeparatorOption::Default;
    QString TimeSeparator = QStringLiteral("-");
    QString DateTimeFormatString = QStringLiteral("yyyy-MM-dd-HH-mm-ss");
    CustomDateTimeOffsetFormat DateTimeOffsetFormat = CustomDateTimeOffsetFormat::Ignore;
    CustomDateTimeCasingOption DateTimeCasing = CustomDateTimeCasingOption::Natural;
    /// A culture name such as "de-CH"; empty follows the user's locale.
    QString Language;

    /// "Mon 03-Feb-25 14:05:09"
    static DateTimeFormatSettings Standard();
    /// "03-Feb-25 14:05:09"
    static DateTimeFormatSettings Compact();
    /// "03 February"
    static DateTimeFormatSettings DayAndMonth();

    /// For a format read from a file.
    void EnsureValidValues();

    bool operator==(const DateTimeFormatSettings&) const = default;
};

} // namespace Vistaloom
