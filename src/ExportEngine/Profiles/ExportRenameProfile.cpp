/*
 * Turns a rename pattern into JSON and back, compares two patterns and supplies the factory
 * values. Writing, reading and comparing share one static table that pairs each key with a member,
 * so a member left out of it would be neither saved nor compared. After the members come keys from
 * older files, whose readers translate an old value into BaseNameOption or fields of
 * DateTimeFormat.
 */
#include "ExportEngine/Profiles/ExportRenameProfile.h"

#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom {

namespace {

using namespace Tables;
using S = ExportRenameProfile;

/// The date formats of older patterns, which named fewer of them.
void ReadOldDateFormat(S& profile, std::int64_t old) {
    auto& format = profile.DateTimeFormat;
    // Cleared first, since only case 4 sets it: 4 and 6 both give MonthNameDayYear and differ in
    // this flag alone. A number outside 0 to 6 leaves DateFormat as it was.
    format.ShortMonthName = false;
    using enum CustomDateFormat;
    switch (old) {
    case 0: format.DateFormat = YearMonthDay; break;
    case 1: format.DateFormat = DayMonthYear; break;
    case 2: format.DateFormat = MonthDayYear; break;
    case 3: format.DateFormat = DayShortMonthNameYear; break;
    case 4:
        format.DateFormat = MonthNameDayYear;
        format.ShortMonthName = true;
        break;
    case 5: format.DateFormat = DayMonthNameYear; break;
    case 6: format.DateFormat = MonthNameDayYear; break;
    default: break;
    }
}

// Built on the first call and then kept; C++ runs that initialisation once even when threads race
// for it.
const SettingsTable& RenameTable() {
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"BaseNameOption", &S::BaseNameOption},
        {"NewBaseName", &S::NewBaseName},
        {"BaseNameSubstringSkipStart", &S::BaseNameSubstringSkipStart},
        {"BaseNameSubstringSkipEnd", &S::BaseNameSubstringSkipEnd},
        {"BaseNameSubstringLength", &S::BaseNameSubstringLength},
        {"BaseNameRegexMatch", &S::BaseNameRegexMatch},
        {"BaseNameRegexReplaceWith", &S::BaseNameRegexReplaceWith},
        {"BaseNameRegexCaseInsensitive", &S::BaseNameRegexCaseInsensitive},
        {"AddPrefix", &S::AddPrefix},
        {"PrefixText", &S::PrefixText},
        {"AddSuffix", &S::AddSuffix},
        {"SuffixText", &S::SuffixText},
        {"PartSeparator", &S::PartSeparator},
        {"DateTimeFormat", &S::DateTimeFormat, DateTimeFormatTable()},
        {"CounterDigits", &S::CounterDigits},
        {"CounterIncrement", &S::CounterIncrement},
        {"IncreaseCounterAfterExport", &S::IncreaseCounterAfterExport},
        {"FrameSuffixStart", &S::FrameSuffixStart},
        {"ResizeSizeSuffixStart", &S::ResizeSizeSuffixStart},
        {"ResizeScaleSuffixStart", &S::ResizeScaleSuffixStart},
        {"ExtensionCaseOption", &S::ExtensionCaseOption},
    }
        .LegacyWhen("UseNewBaseName", true, [](S& s) { s.BaseNameOption = ExportRenameBaseNameOption::NewBaseName; })
        .Legacy<std::int64_t>("DateFormat", ReadOldDateFormat)
        .Legacy<QString>("DateSeparator", [](S& s, QString separator) {
            s.DateTimeFormat.DateSeparator = separator.isNull() ? QString("") : separator;
            // Only a separator that differs from the factory one turns the option to Custom; an
            // equal one leaves the option untouched.
            if (separator != ExportRenameProfile::Default().DateTimeFormat.DateSeparator)
                s.DateTimeFormat.DateSeparatorOption = CustomDateSeparatorOption::Custom;
        })
        .Legacy<bool>("DateIncludesTime", [](S& s, bool includesTime) {
            // A yes stands for a 24-hour clock with seconds; a no leaves the hour style alone.
            s.DateTimeFormat.TimeFormat = includesTime ? CustomTimeFormat::HoursMinutesSeconds : CustomTimeFormat::None;
            if (includesTime)
                s.DateTimeFormat.IsTwentyFourHourTime = true;
        })
        .Legacy<QString>("TimeSeparator", [](S& s, QString separator) {
            s.DateTimeFormat.TimeSeparator = separator.isNull() ? QString("") : separator;
            if (separator != ExportRenameProfile::Default().DateTimeFormat.TimeSeparator)
                s.DateTimeFormat.TimeSeparatorOption = CustomTimeSeparatorOption::Custom;
        })
        .Build();
    // clang-format on
    return table;
}

} // namespace

const ExportRenameProfile& ExportRenameProfile::Default() {
    return DefaultsOf<ExportRenameProfile>();
}

// Also the initial value of the DateTimeFormat member, so it must not itself make an
// ExportRenameProfile from its defaults, which would recurse without end.
DateTimeFormatSettings ExportRenameProfile::DefaultDateTimeFormat() {
    DateTimeFormatSettings format;
    // With colons, which the cleaning of a name removes, so that a custom pattern made from it has no separators.
    format.DateTimeFormatString = QStringLiteral("yyyy-MM-dd-HH:mm:ss");
    return format;
}

bool ExportRenameProfile::IsEqualTo(const ExportRenameProfile& other) const {
    return &other == this || RenameTable().AreEqual(this, &other);
}

Json ExportRenameProfileToJson(const ExportRenameProfile& profile) {
    return RenameTable().Write(&profile);
}

// Begins with the factory values and lets the table change them in place. When Read throws, the
// half-filled local goes with it, so the caller never gets a partial pattern.
ExportRenameProfile ExportRenameProfileFromJson(const Json& object) {
    ExportRenameProfile profile;
    RenameTable().Read(&profile, object);
    return profile;
}

} // namespace Vistaloom
