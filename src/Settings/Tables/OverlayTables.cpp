/*
 * Describes how the caption and clock overlays are stored as JSON: each row ties a key to a record
 * member and its group, some with limits. Both tables are built on first call and handed out by
 * reference, and SessionSettingsTable nests them under rows that carry no group, so the groups
 * named here are the ones that count. Hooks do what rows cannot: both tables fill in a null stroke
 * color before repair, and the clock's also translates an older date layout after reading.
 */
#include "Settings/Model/CaptionSettings.h"
#include "Settings/Model/ClockSettings.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom::Tables {

namespace {

// The order must match the rows of byLegacyFormat, which is indexed by the numeric value: None is
// 0 and LongMonth is 5.
enum class LegacyClockDateFormat { None, DayShortMonth, ShortMonthDay, DayLongMonth, LongMonthDay, LongMonth };
// As a weekday, the value is cast straight to CustomDateWeekdayFormat, so both enums have to agree
// on the numbers.
enum class LegacyClockPartFormat { None, Short, Long };

/// Older files describe the clock's date by three keys, which count only together.
void ConvertLegacyClockDate(ClockSettings& clock, const Json& object) {
    // Optionals tell an absent key from a stored None, which is a real choice and must still be
    // converted.
    std::optional<LegacyClockDateFormat> date;
    std::optional<LegacyClockPartFormat> year;
    std::optional<LegacyClockPartFormat> weekday;
    ReadMember(object, "DateFormat", date);
    ReadMember(object, "YearFormat", year);
    ReadMember(object, "WeekdayFormat", weekday);
    if (!date || !year || !weekday)
        return;

    // The year setting picks one of the first two members, so a year needs no rows of its own.
    // LongMonth, for instance, becomes MonthNameYear or MonthName.
    struct Conversion {
        CustomDateFormat WithYear;
        CustomDateFormat WithoutYear;
        bool HasLongMonth;
    };
    using enum CustomDateFormat;
    constexpr std::array<Conversion, 6> byLegacyFormat{{
        {None, None, false},
        {DayMonthYear, DayMonth, false},
        {MonthDayYear, MonthDay, false},
        {DayMonthNameYear, DayMonthName, true},
        {MonthNameDayYear, MonthNameDay, true},
        {MonthNameYear, MonthName, true},
    }};

    DateTimeFormatSettings& format = clock.DateTimeFormat;
    // An undefined number could index past the array, so it leaves DateFormat and ShortMonthName
    // alone, while the year and weekday below are still converted.
    if (IsEnumDefined(*date)) {
        const Conversion& conversion = byLegacyFormat[static_cast<std::size_t>(*date)];
        // Only None drops the year; Short and Long share a layout and differ through ShortYear
        // below. DayLongMonth with Short gives DayMonthNameYear, ShortMonthName false and
        // ShortYear true.
        format.DateFormat = year == LegacyClockPartFormat::None ? conversion.WithoutYear : conversion.WithYear;
        if (conversion.HasLongMonth)
            format.ShortMonthName = false;
    }
    format.ShortYear = year == LegacyClockPartFormat::Short;
    if (IsEnumDefined(*weekday))
        format.DateWeekdayFormat = static_cast<CustomDateWeekdayFormat>(*weekday);
}

// Takes the color itself because the two records name the member differently. Only a null QString
// is replaced; an empty but non-null one passes through unchanged.
void RepairStrokeColor(QString& color) {
    if (color.isNull())
        color = QStringLiteral("Auto");
}

} // namespace

// MaxLinesMainText and MaxLinesSubTextItem pass OutOfRange::Clear with their minimum of 1, unlike
// the other limited rows, which take the default treatment.
const SettingsTable& CaptionTable() {
    using S = CaptionSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"DisplayTitle", &S::DisplayTitle, Group::CaptionInfoToDisplay},
        {"DisplayName", &S::DisplayName, Group::CaptionInfoToDisplay},
        {"DisplayDateTaken", &S::DisplayDateTaken, Group::CaptionInfoToDisplay},
        {"DisplayRating", &S::DisplayRating, Group::CaptionInfoToDisplay},
        {"DisplayFolder", &S::DisplayFolder, Group::CaptionInfoToDisplay},
        {"UseNameAsTitleFallback", &S::UseNameAsTitleFallback, Group::CaptionInfoToDisplay},
        {"UseDateModifiedAsDateTakenFallback", &S::UseDateModifiedAsDateTakenFallback, Group::CaptionInfoToDisplay},
        {"BasicDateTimeFormat", &S::BasicDateTimeFormat, Group::CaptionInfoToDisplay},
        {"IncludeExtensionInName", &S::IncludeExtensionInName, Group::CaptionInfoToDisplay},
        {"Align", &S::Align, Group::CaptionAlign},
        {"FontSize", &S::FontSize, Group::CaptionFontSize, AtLeast(0)},
        {"FontSizeUnits", &S::FontSizeUnits, Group::CaptionFontSize},
        {"TextFillColor", &S::TextFillColor, Group::CaptionTextFillColor},
        {"TextStrokeColor", &S::TextStrokeColor, Group::CaptionTextStrokeColor},
        {"Opacity", &S::Opacity, Group::CaptionOpacity, Between(0, 100)},
        {"MaxLinesMainText", &S::MaxLinesMainText, Group::CaptionMaxLines, AtLeast(1, OutOfRange::Clear)},
        {"MaxLinesSubTextItem", &S::MaxLinesSubTextItem, Group::CaptionMaxLines, AtLeast(1, OutOfRange::Clear)},
        {"FadeIn", &S::FadeIn, Group::CaptionFadeInOut},
        {"FadeInDelay", &S::FadeInDelay, Group::CaptionFadeInOut, AtLeast(0)},
        {"FadeOut", &S::FadeOut, Group::CaptionFadeInOut},
        {"FadeOutDelay", &S::FadeOutDelay, Group::CaptionFadeInOut, AtLeast(0)},
        {"HideOnClick", &S::HideOnClick, Group::CaptionHideOnClick},
        {"HideForVideo", &S::HideForVideo, Group::CaptionHideForVideo},
        {"HideForAnimatedImage", &S::HideForAnimatedImage, Group::CaptionHideForAnimatedImage},
    }.BeforeRepair([](S& s) { RepairStrokeColor(s.TextStrokeColor); }).Build();
    // clang-format on
    return table;
}

// ConvertLegacyClockDate gets the clock's own JSON object, since the older keys lie beside
// DateTimeFormat and not inside it. It has to run after the rows are read, or the nested
// DateTimeFormat row could overwrite what it converted.
const SettingsTable& ClockTable() {
    using S = ClockSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"MoveToReduceBurnIn", &S::MoveToReduceBurnIn, Group::ClockMoveToReduceBurnIn},
        {"Language", &S::Language, Group::ClockLanguage},
        {"TimeFormat", &S::TimeFormat, Group::ClockTimeFormat},
        {"ShowSeconds", &S::ShowSeconds, Group::ClockTimeFormat},
        {"AnalogClockMarkerFormat", &S::AnalogClockMarkerFormat, Group::ClockAnalogClockFormat},
        {"AnalogClockNumberFormat", &S::AnalogClockNumberFormat, Group::ClockAnalogClockFormat},
        {"DateTimeFormat", &S::DateTimeFormat, DateTimeFormatTable(), Group::ClockDateTimeFormat},
        {"CalendarFormat", &S::CalendarFormat, Group::ClockCalendarFormat},
        {"Align", &S::Align, Group::ClockAlign},
        {"RelativeDatePosition", &S::RelativeDatePosition, Group::ClockRelativeDatePosition},
        {"AnalogClockSize", &S::AnalogClockSize, Group::ClockAnalogClockSize, AtLeast(0)},
        {"AnalogClockSizeUnits", &S::AnalogClockSizeUnits, Group::ClockAnalogClockSize},
        {"DigitalFontSize", &S::DigitalFontSize, Group::ClockDigitalFontSize, AtLeast(0)},
        {"DigitalFontSizeUnits", &S::DigitalFontSizeUnits, Group::ClockDigitalFontSize},
        {"FillColor", &S::FillColor, Group::ClockFillColor},
        {"StrokeColor", &S::StrokeColor, Group::ClockStrokeColor},
        {"Opacity", &S::Opacity, Group::ClockOpacity, Between(0, 100)},
        {"KeepDisplayOn", &S::KeepDisplayOn, Group::ClockKeepDisplayOn},
    }.AfterRead(ConvertLegacyClockDate).BeforeRepair([](S& s) { RepairStrokeColor(s.StrokeColor); }).Build();
    // clang-format on
    return table;
}

} // namespace Vistaloom::Tables
