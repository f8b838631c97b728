/*
 * Checks the conversions between stored settings and what the user sees: date and time texts,
 * lengths in screen units, thumbnail heights and file type lists. Most format settings are read
 * from short JSON members, so what a case leaves out keeps its default. The date tests also call
 * the formatter repeatedly and from two threads, because it keeps prepared formats between calls.
 */
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Settings/Model/FileTypeFilter.h"
#include "Settings/Model/ThumbnailViewSettings.h"
#include "Settings/Tables/SettingsJson.h"

#include <atomic>
#include <functional>
#include <thread>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace DateTimeFormatSettingsHelper;

// A Monday whose offset is two hours, so the same moment is 12:05:09 in UTC and a case can tell
// whether the offset was applied.
const DateTimeOffset Afternoon = *DateTimeOffset::Parse("2025-02-03T14:05:09+02:00");

DateTimeFormatSettings Format(const QByteArray& members) {
    return FromJson<DateTimeFormatSettings>(ParseJson(QByteArray("{" + members + "}")));
}

TEST(DateTimeFormat, WritesWhatThePartsDescribe) {
    const DateTimeFormatOptions english{.DefaultLocale = QLocale("en-US")};
    EXPECT_EQ(FormatDateTime(DateTimeFormatSettings::Standard(), Afternoon, english), "Mon 03-Feb-25 14:05:09");
    EXPECT_EQ(FormatDateTime(DateTimeFormatSettings::DayAndMonth(), Afternoon, english), "03 February");

    // Several rows test fallbacks. An offset format of 1 turns 14:05:09+02:00 into 12:05:09. The
    // separator h' must come out literally, though h and the quote have a meaning in patterns. An
    // unknown language falls back to the default locale, and a custom pattern with an unclosed
    // quote gives an empty text, not an error.
    const std::pair<const char*, const char*> cases[] = {
        {R"("DateFormat":6,"TimeFormat":1,"IsTwentyFourHourTime":false)", "February 03, 2025 2:05 PM"},
        {R"("DateFormat":6,"TimeFormat":0,"DateSeparatorOption":"Underscore","DateTimeCasing":2)", "FEBRUARY_03_2025"},
        {R"("DateFormat":0,"TimeSeparatorOption":3,"DateTimeOffsetFormat":1)", "12:05:09"},
        {R"("DateSeparatorOption":"None","TimeSeparatorOption":"Custom","TimeSeparator":"h'")", "20250203 14h'05h'09"},
        {R"("DateFormat":1,"TimeFormat":0,"DateWeekdayFormat":2,"Language":"de-DE")", "Montag 03/02/2025"},
        {R"("DateFormat":12,"TimeFormat":0,"Language":"no such language")", "February"},
        {R"("UseCustomDateTimeFormat":true,"DateTimeFormatString":"HH\\:mm 100%")", "14:05 100%"},
        {R"("UseCustomDateTimeFormat":true,"DateTimeFormatString":"'unclosed")", ""},
        {R"("DateFormat":0,"TimeFormat":0)", ""},
    };
    for (const auto& [members, expected] : cases)
        EXPECT_EQ(FormatDateTime(Format(members), Afternoon, english), expected) << members;
}

TEST(DateTimeFormat, SuitsFileNames) {
    // The hyphen replaces the default separators within the date and the time, the underscore
    // joins the two parts, and stripping removes the full stop of the French "févr.".
    const DateTimeFormatOptions options{
        .DefaultSeparatorOverride = "-", .OverallSeparator = "_", .StripUnspecifiedPunctuation = true};
    EXPECT_EQ(FormatDateTime(Format(R"("DateFormat":4,"Language":"fr-FR")"), Afternoon, options),
              u"03-févr-2025_14-05-09");
}

TEST(DateTimeFormat, EachChangeOfAFormatOrItsPlaceShows) {
    // Formats are prepared once for a run of dates, so each step changes one thing that the preparation reads.
    const DateTimeOffset evening = *DateTimeOffset::Parse("2025-02-03T21:05:09+02:00");
    DateTimeFormatSettings format = Format(R"("DateFormat":4,"IsTwentyFourHourTime":false)");
    DateTimeFormatOptions options{.DefaultLocale = QLocale("en-US")};
    // The changes pile up, since the lambdas alter the same format and options, so their order
    // matters. The French default locale shows nothing while Language is German and appears once
    // Language is cleared. Stripping keeps the full stop of "févr." while a separator in use is
    // also a full stop, and removes it when the time separator has changed too. The last step
    // resets the options alone, so the casing and custom separators of the format remain.
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[] {}, "03-Feb-2025 9:05:09 PM"},
        {[&] { format.Language = "de-DE"; }, "03-Feb.-2025 9:05:09 PM"},
        {[&] { options.DefaultLocale = QLocale("fr-FR"); }, "03-Feb.-2025 9:05:09 PM"},
        {[&] { format.Language.clear(); }, "03-févr.-2025 9:05:09 PM"},
        {[&] { options.OverallSeparator = "_"; }, "03-févr.-2025_9:05:09_PM"},
        {[&] { options.DefaultSeparatorOverride = "."; }, "03.févr..2025_9.05.09_PM"},
        {[&] { options.StripUnspecifiedPunctuation = true; }, "03.févr..2025_9.05.09_PM"},
        {[&] { format.DateSeparatorOption = CustomDateSeparatorOption::Custom; }, "03-févr.-2025_9.05.09_PM"},
        {[&] { format.TimeSeparatorOption = CustomTimeSeparatorOption::Custom; }, "03-févr-2025_9-05-09_PM"},
        {[&] { format.IsTwentyFourHourTime = true; }, "03-févr-2025_21-05-09"},
        {[&] { format.DateTimeCasing = CustomDateTimeCasingOption::UpperInvariant; }, "03-FÉVR-2025_21-05-09"},
        {[&] { options = {.DefaultLocale = QLocale("en-US")}; }, "03-FEB-2025 21-05-09"},
    };
    for (const auto& [change, expected] : steps) {
        change();
        EXPECT_EQ(FormatDateTime(format, evening, options), QString::fromUtf8(expected));
        // The first call may have to prepare the format anew and the second can reuse that, so
        // both paths must give the same text.
        EXPECT_EQ(FormatDateTime(format, evening, options), QString::fromUtf8(expected));
    }

    // The pool formats too, each thread with its own formats.
    const DateTimeFormatOptions english{.DefaultLocale = QLocale("en-US")};
    // Both threads add to this count, hence the atomic. A comparison adds 1 for a wrong text and 0
    // for a right one.
    std::atomic<int> wrong = 0;
    const auto formatMany = [&](const DateTimeFormatSettings& settings, const QString& expected) {
        for (int i = 0; i < 2000; ++i)
            wrong += FormatDateTime(settings, Afternoon, english) != expected;
    };
    // The two threads use different formats, so if one thread's preparation leaked into the other,
    // the wrong text would be counted.
    std::thread other(formatMany, DateTimeFormatSettings::DayAndMonth(), QStringLiteral("03 February"));
    formatMany(DateTimeFormatSettings::Standard(), QStringLiteral("Mon 03-Feb-25 14:05:09"));
    // Must come before the count is read, and before the locals that the thread uses by reference
    // go out of scope.
    other.join();
    EXPECT_EQ(wrong, 0);
}

TEST(DateTimeFormat, BuildsPatternsAndNames) {
    // The two flags add milliseconds and the offset. The comma before fff is the German decimal
    // separator, taken from the format's language.
    EXPECT_EQ(GetCustomTimeFormatString(Format(R"("Language":"de")"), {}, true, true), "HH:mm:ss,fff (UTCzzz)");
    EXPECT_EQ(GetDateFormatForDisplay(CustomDateFormat::MonthNameDayYear), "MonthName Day, Year");
    EXPECT_EQ(GetDateFormatForDisplay(CustomDateFormat::DayShortMonthNameYear, "."), "Day.ShortMthNm.Year");
    EXPECT_EQ(GetTimeFormatForDisplay(CustomTimeFormat::HoursMinutesSeconds), "Hours:Mins:Secs");
}

TEST(ScreenUnits, ConvertBothWays) {
    using namespace ScreenUnitsHelper;
    using enum CustomScreenUnitsExtra;
    const ScreenMetrics metrics{.VirtualPixelSize = 4, .DipPixelSize = 2, .ScreenDpi = 254};
    // Lengths pass through physical pixels, with two to a DIP. Ten virtual pixels of size 4 are 40
    // physical pixels or 20 DIPs, and 10 cm at 254 dpi are 1000 physical pixels or 500 DIPs.
    // Percent is taken of the last argument: 10% of 300 is 30.
    for (const auto& [units, dipPixels] :
         {std::pair{PhysicalPixels, 5.0}, {VirtualPixels, 20}, {Cm, 500}, {Mm, 50}, {In, 1270}, {Percent, 30}}) {
        EXPECT_DOUBLE_EQ(ConvertUnitsExtraToDipPixels(10, units, metrics, 300), dipPixels);
        EXPECT_DOUBLE_EQ(ConvertDipPixelsToUnitsExtra(dipPixels, units, metrics, 300), 10);
    }
    // Without a reference length, percent is taken of 1000. With a length of zero the value comes
    // back unchanged, which avoids a division by zero.
    EXPECT_EQ(ConvertUnitsExtraToDipPixels(50, Percent, metrics), 500);
    EXPECT_EQ(ConvertDipPixelsToUnitsExtra(7, Percent, metrics, 0), 7);
    // A virtual pixel size of 0 is raised to 0.001 before dividing, so 10 becomes 10000 and not
    // infinity.
    EXPECT_EQ(ConvertPhysicalPixelsToUnits(10, CustomScreenUnits::VirtualPixels, {.VirtualPixelSize = 0}), 10000);
    EXPECT_GT(GetScreenDpi({.ScreenDpi = 0}), 0);
}

TEST(ThumbnailViewSettings, HeightIsAPresetOrAClampedLength) {
    using enum ThumbnailHeightOption;
    const auto heightOf = [](ThumbnailHeightOption option, std::optional<double> custom) {
        return ThumbnailViewSettings{.HeightOption = option, .CustomHeight = custom}.GetThumbnailHeightInDipPixels(
            {.DipPixelSize = 2});
    };
    // A preset ignores the custom length. A custom length is divided by the DIP size and then
    // clamped to 20 to 2160: 80 gives 40, 1 gives 0.5 and so 20, and 9000 gives 4500 and so 2160.
    // With no length the height is 150.
    EXPECT_EQ(heightOf(Large, 80), 210);
    EXPECT_EQ(heightOf(Custom, {}), 150);
    EXPECT_EQ(heightOf(Custom, 80), 40);
    EXPECT_EQ(heightOf(Custom, 1), 20);
    EXPECT_EQ(heightOf(Custom, 9000), 2160);
}

TEST(FileTypeFilter, KeepsLettersAndDigits) {
    // Extensions are put in lower case and given a leading dot, with or without "*." in the input.
    // Blank entries, a lone hyphen and the accented letter are dropped.
    const QStringList extensions = ParseFileTypeFilterString("*.JPG,,  ,é,-, raw2");
    EXPECT_THAT(extensions, testing::ElementsAre(".jpg", ".raw2"));
    EXPECT_EQ(ParseFileTypeFilterString(StringifyFileTypeFilterList(extensions)), extensions);
}

} // namespace
} // namespace Vistaloom
