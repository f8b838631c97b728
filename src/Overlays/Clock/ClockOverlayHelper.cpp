/*
 * Turns a time, a month, a face size, a colour or a language into the angles, lengths and texts
 * that a clock draws. The functions keep no state between calls and work apart from one another,
 * except that the hand angles use a local easing curve. Where there is nothing to give, as for an
 * invalid month, the text or list comes back empty.
 */
#include "Overlays/Clock/ClockOverlayHelper.h"

#include "Foundation/AhslColor.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

namespace Vistaloom::ClockOverlayHelper {

QString GetRomanNumeral(int number) {
    if (number < 1)
        return {};
    // Must stay in descending order, with the subtractive pairs among the rest, as the loop takes
    // the largest value that still fits: 1994 gives M, CM, XC, IV.
    static constexpr std::pair<int, const char*> digits[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
    };
    QString text;
    for (const auto& [value, digit] : digits)
        for (; number >= value; number -= value)
            text += QLatin1String(digit);
    return text;
}

AnalogClockGeometry AnalogClockGeometry::For(double size, AnalogClockMarkerFormat markers,
                                             AnalogClockNumberFormat numbers, bool hasStroke) {
    AnalogClockGeometry g;
    const double u = size / 1000, stroke = hasStroke ? 2 : 0;
    const bool hasMarkers = markers != AnalogClockMarkerFormat::None;
    g.Unit = u;
    g.Radius = size / 2;
    g.HandWidth = 18 * u;
    g.MarkerLength = 70 * u + stroke;
    g.MarkerWidth = 8 * u + stroke;
    g.HandInnerEnd = hasMarkers ? g.MarkerLength / 2 : 50 * u;
    // The hand runs from its inner end to the centre and 50 units beyond. With markers, no stroke
    // and a size of 500, that is 250 - 17.5 + 25 = 257.5.
    g.MinuteHandHeight = std::max(0.0, g.Radius - g.HandInnerEnd) + 50 * u;
    // Scales only the part up to the centre, so the hour hand keeps the same 50 unit tail.
    g.HourHandHeight = 50 * u + 0.666 * std::max(0.0, g.MinuteHandHeight - 50 * u);
    g.SecondHandWidth = 3 * u + stroke;
    g.CenterDotDiameter = 18 * u * 0.666;
    g.NumberDistance =
        hasMarkers ? g.MarkerLength + 50 * u + (numbers == AnalogClockNumberFormat::Roman ? 20 : 10) * u : 50 * u;
    g.NumberFontSize = 100 * u;
    g.Margin = std::min(80.0, 50 * u);
    return g;
}

namespace {

/// A back easing as it comes out: past the end a little, then back.
double BackEaseOut(double t) {
    const double inverse = 1 - t;
    return 1 - (inverse * inverse * inverse - inverse * std::sin(inverse * M_PI));
}

} // namespace

// The hour and minute hands creep with the smaller units, so 3:30 puts the hour hand at 105
// degrees. The second hand starts from the whole second and rests there until its step.
HandAngles GetHandAngles(const DateTimeParts& time) {
    const double fraction = double(time.Ticks) / 1e7;
    const double seconds = time.Second + fraction;
    const double minutes = time.Minute + seconds / 60;
    const double hours = std::fmod(time.Hour + minutes / 60, 12);
    HandAngles angles{hours / 12 * 360, minutes / 60 * 360, double(time.Second) / 60 * 360};
    // The step ends before the second does, so the hand waits on the next mark until the count
    // catches up.
    if (fraction >= SecondStepStart + SecondStepDuration)
        angles.Second = double(time.Second + 1) / 60 * 360;
    else if (fraction > SecondStepStart)
        angles.Second += 6 * BackEaseOut((fraction - SecondStepStart) / SecondStepDuration);
    // Second 59 steps to 360 degrees or past it, which wraps to stay below 360.
    angles.Second = std::fmod(angles.Second, 360);
    return angles;
}

std::vector<CalendarDay> GetCalendarDays(int year, int month, int today) {
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const QDate previous = first.addMonths(-1);
    std::vector<CalendarDay> days;
    // Qt numbers Monday as 1. A month that starts on a Wednesday after one of 31 days gets 30 and
    // 31 in front.
    for (int i = first.dayOfWeek() - 1; i > 0; --i)
        days.push_back({previous.daysInMonth() - i + 1, false, false});
    for (int day = 1; day <= first.daysInMonth(); ++day)
        days.push_back({day, true, day == today});
    // Fills up the last week only, so the number of rows varies with the month.
    for (int day = 1; days.size() % 7 != 0; ++day)
        days.push_back({day, false, false});
    return days;
}

QStringList GetShortestDayNames(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(qPrintable(locale.bcp47Name())), status);
    if (U_FAILURE(status))
        return {};
    int count = 0;
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::SHORT);
    // ICU counts from an empty entry 0, then Sunday = 1.
    if (!names || count != 8)
        return {};
    QStringList fromMonday;
    for (int i = 0; i < 7; ++i) {
        // Shifts to a Monday start: i = 0 reads entry 2, and i = 6 wraps to entry 1, Sunday.
        const icu::UnicodeString& name = names[(i + 1) % 7 + 1];
        fromMonday.push_back(QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length()));
    }
    return fromMonday;
}

Color GetMutedFillColor(Color fill) {
    AhslColor hsl = AhslColor::FromColor(fill);
    // Compares the channels' mean with half of 255, doubled to stay in whole numbers.
    if (2 * (int(fill.R) + fill.G + fill.B) >= 765)
        hsl.L = std::clamp(hsl.L - 0.3, 0.0, 1.0);
    else
        hsl.L = std::clamp(std::max(0.4, hsl.L + 0.3), 0.0, 1.0);
    return hsl.ToColor();
}

QString FormatTime(const DateTimeOffset& time, ClockTimeFormat format, bool showSeconds, const QLocale& locale) {
    QString pattern;
    if (format == ClockTimeFormat::Digital12Hour)
        pattern = showSeconds ? QStringLiteral("h:mm:ss tt") : QStringLiteral("h:mm tt");
    else if (format == ClockTimeFormat::Digital24Hour)
        pattern = showSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    // Other formats leave the pattern empty, and a failed format gives an empty text too.
    return pattern.isEmpty() ? QString() : time.Format(pattern, locale).value_or(QString());
}

} // namespace Vistaloom::ClockOverlayHelper
