/*
 * Maps the members of DateTimeFormatSettings to their keys in the settings file, in one table that
 * is built on the first call and shared by later ones.
 */
#include "Settings/Formats/DateTimeFormatSettings.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom {

// The rows name no group and no limits. The function is outside the Tables namespace, hence the
// qualified Table below.
const SettingsTable& DateTimeFormatTable() {
    using S = DateTimeFormatSettings;
    // clang-format off
    static const SettingsTable table = Tables::Table<S>{
        {"UseCustomDateTimeFormat", &S::UseCustomDateTimeFormat},
        {"DateFormat", &S::DateFormat},
        {"ShortYear", &S::ShortYear},
        {"ShortMonthName", &S::ShortMonthName},
        {"DateSeparatorOption", &S::DateSeparatorOption},
        {"DateSeparator", &S::DateSeparator},
        {"DateWeekdayFormat", &S::DateWeekdayFormat},
        {"TimeFormat", &S::TimeFormat},
        {"IsTwentyFourHourTime", &S::IsTwentyFourHourTime},
        {"TimeSeparatorOption", &S::TimeSeparatorOption},
        {"TimeSeparator", &S::TimeSeparator},
        {"DateTimeFormatString", &S::DateTimeFormatString},
        {"DateTimeOffsetFormat", &S::DateTimeOffsetFormat},
        {"DateTimeCasing", &S::DateTimeCasing},
        {"Language", &S::Language},
    }.Build();
    // clang-format on
    return table;
}

} // namespace Vistaloom
