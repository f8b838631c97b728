#include "Settings/Formats/DateTimeFormatSettings.h"

#include "Settings/Tables/SettingsTable.h"

namespace Vistaloom {

DateTimeFormatSettings DateTimeFormatSettings::Compact() {
    DateTimeFormatSettings format;
    format.DateFormat = CustomDateFormat::DayShortMonthNameYear;
    format.ShortYear = true;
    format.ShortMonthName = true;
    format.DateSeparator = QStringLiteral("/");
    format.TimeSeparator = QStringLiteral(":");
    format.DateTimeFormatString = QStringLiteral("dd-MMM-yy HH:mm:ss");
    return format;
}

DateTimeFormatSettings DateTimeFormatSettings::Standard() {
    DateTimeFormatSettings format = Compact();
    format.DateWeekdayFormat = CustomDateWeekdayFormat::ShortName;
    format.DateTimeFormatString = QStringLiteral("ddd dd-MMM-yy HH:mm:ss");
    return format;
}

DateTimeFormatSettings DateTimeFormatSettings::DayAndMonth() {
    DateTimeFormatSettings format = Compact();
    format.DateFormat = CustomDateFormat::DayMonthName;
    format.ShortYear = false;
    format.ShortMonthName = false;
    format.TimeFormat = CustomTimeFormat::None;
    format.DateTimeFormatString = QStringLiteral("dd MMMM");
    return format;
}

void DateTimeFormatSettings::EnsureValidValues() {
    DateTimeFormatTable().Repair(this);
}

} // namespace Vistaloom
