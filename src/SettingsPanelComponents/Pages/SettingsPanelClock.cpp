/*
 * Builds the clock page by chaining rows onto groups, with rows bound to settings and conditions
 * written as plain tests on the session settings. The constructor adds the main switch first, then
 * hands itself to two helpers that add the content and the look of the clock. The tests build on
 * one another, so with the clock set to Never they are all false and the main switch is what
 * remains. A row joins the group opened last, so the order of calls decides where it lands.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelClock.h"

#include "SettingsPanelComponents/DateFormat/DateFormatRow.h"
#include "SettingsPanelComponents/DateFormat/LanguagesHelper.h"
#include "SettingsPanelComponents/Rows/CommonOptions.h"
#include "SettingsPanelComponents/Rows/OverlayTextRows.h"
#include "SettingsPanelComponents/Rows/ScreenLengthRows.h"

namespace Vistaloom {
namespace {

using S = ClockSettings;

bool HasClock(const SessionSettings& s) {
    return s.ShowClock != ShowClockOption::Never;
}

// Needs the clock to be on as well, because the time format stays stored while the clock is off:
// Never with Analog gives false.
bool HasDial(const SessionSettings& s) {
    return HasClock(s) && s.ClockSettings.TimeFormat == ClockTimeFormat::Analog;
}

// The calendar of the month counts as a date too, so a Standard calendar gives true even when the
// date format holds neither date nor time.
bool HasDate(const SessionSettings& s) {
    return HasClock(s) && (DateTimeFormatSettingsHelper::HasDateTime(s.ClockSettings.DateTimeFormat) ||
                           s.ClockSettings.CalendarFormat != ClockCalendarFormat::None);
}

// True when some part of the clock is written as text. Analog alone gives false, Analog with a
// date gives true, Digital24Hour gives true even without a date, and None without a date or
// calendar gives false.
bool HasText(const SessionSettings& s) {
    return HasDate(s) || (HasClock(s) && !HasDial(s) && s.ClockSettings.TimeFormat != ClockTimeFormat::None);
}

void AddContentGroups(SettingsForm& form) {
    form.Group(SettingsGroup::ClockLanguage, "Language")
        .ShownWhen(HasClock)
        .Choice(&S::Language, LanguagesHelper::LanguageOptions());

    using Time = ClockTimeFormat;
    form.Group(SettingsGroup::ClockTimeFormat, "Time")
        .ShownWhen(HasClock)
        .Choice(&S::TimeFormat, {{Time::None, "None"},
                                 {Time::Digital24Hour, "Digital 24 hour"},
                                 {Time::Digital12Hour, "Digital 12 hour"},
                                 {Time::Analog, "Analog"}})
        .Check(&S::ShowSeconds, "Show seconds");

    using Marks = AnalogClockMarkerFormat;
    using Numbers = AnalogClockNumberFormat;
    // Marks and Numbers are aliases because both enums, like the time format, have a None that
    // would clash if the names were brought in directly.
    form.Group(SettingsGroup::ClockAnalogClockFormat, "Clock face")
        .ShownWhen(HasDial)
        .Choice(&S::AnalogClockMarkerFormat,
                {{Marks::None, "None"}, {Marks::Hours, "Hours"}, {Marks::Minutes, "Minutes"}}, "Marks")
        .Choice(&S::AnalogClockNumberFormat,
                {{Numbers::None, "None"}, {Numbers::Decimal, "Decimal"}, {Numbers::Roman, "Roman"}}, "Numbers");

    // The time and the language have cards of their own.
    form.Group(SettingsGroup::ClockDateTimeFormat, "Date").ShownWhen(HasClock);
    // The refresh handler below holds the returned view model by reference, so the row has to live
    // as long as the form runs that handler.
    DateTimeFormatSettingsViewModel& date = AddDateFormatRow(
        form, &S::DateTimeFormat, {},
        {.CanChooseTimeFormat = false, .CanChooseDateTimeOffsetFormat = false, .CanChooseLanguage = false});
    // The row may not choose a language itself, so each refresh hands it the locale of the clock's
    // own Language setting. Without this it would not follow a change of language.
    form.OnRefresh([&date](const AppSettings& settings) {
        date.SetDefaultLocale(
            DateTimeFormatSettingsHelper::GetLocale(settings.SavedSessionSettings.ClockSettings.Language));
    });

    form.Group(SettingsGroup::ClockCalendarFormat, "Calendar of the month")
        .ShownWhen(HasClock)
        .Choice(&S::CalendarFormat, {{ClockCalendarFormat::None, "None"}, {ClockCalendarFormat::Standard, "Standard"}});
}

void AddAppearanceGroups(SettingsForm& form) {
    form.Group(SettingsGroup::ClockAlign, "Position").ShownWhen(HasClock).Choice(&S::Align, ImageAlignOptions());

    using enum ClockRelativeDatePosition;
    // Takes both tests: Analog without a date or calendar has nothing to place, and Digital24Hour
    // with a date has no dial to place it against.
    form.Group(SettingsGroup::ClockRelativeDatePosition, "Position of the date")
        .ShownWhen([](const SessionSettings& s) { return HasDial(s) && HasDate(s); })
        .Choice(&S::RelativeDatePosition,
                {{Left, "Left of clock"}, {Right, "Right of clock"}, {Above, "Above clock"}, {Below, "Below clock"}});

    form.Group(SettingsGroup::ClockAnalogClockSize, "Size of the clock face", {.HelpTip = "SettingsScreenUnits"})
        .ShownWhen(HasDial);
    // Lands in the group just opened and so comes under its HasDial condition. The length and its
    // unit are two settings, passed as a pair.
    AddScreenLengthRow(form, &S::AnalogClockSize, &S::AnalogClockSizeUnits);

    form.Group(SettingsGroup::ClockDigitalFontSize, "Text size", {.HelpTip = "SettingsScreenUnits"}).ShownWhen(HasText);
    AddScreenLengthRow(form, &S::DigitalFontSize, &S::DigitalFontSizeUnits);

    AddFillAndStrokeGroups(form, &S::FillColor, &S::StrokeColor, HasClock);
    form.Group(SettingsGroup::ClockOpacity, "Opacity").ShownWhen(HasClock).Number(&S::Opacity, {.Unit = "%"});
}

} // namespace

SettingsPanelClock::SettingsPanelClock(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using enum ShowClockOption;
    // The closing condition follows the note and is meant for it alone. On the whole group it
    // would hide the choice as soon as Never is picked, leaving no way back on this page.
    Group(SettingsGroup::ShowClock, "Show a clock over the picture")
        .Choice(&SessionSettings::ShowClock, {{Never, "Never"},
                                              {IfFilesFilteredNonEmpty, "If the session is non-empty"},
                                              {DuringSlideshow, "When playing slideshow"},
                                              {Always, "Always"}})
        .Note("The clock is hidden while the thumbnail grid is open.")
        .ShownWhen(HasClock);

    Group(SettingsGroup::ClockMoveToReduceBurnIn, "Screen burn-in")
        .ShownWhen(HasClock)
        .Check(&S::MoveToReduceBurnIn, "Move the clock a little now and then");

    AddContentGroups(*this);
    AddAppearanceGroups(*this);

    Group(SettingsGroup::ClockKeepDisplayOn, "Display")
        .ShownWhen(HasClock)
        .Check(&S::KeepDisplayOn, "Keep the display on while the clock shows");
}

} // namespace Vistaloom
