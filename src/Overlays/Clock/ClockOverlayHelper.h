// What the clock shows, as numbers: the analog face's measures, the hands' angles, a month's calendar, the muted
// colour of the days outside the month and Roman numerals. Pure functions; any thread.
#pragma once

#include "Platform/Color.h"
#include "Platform/DateTimeOffset.h"
#include "Settings/Model/ClockSettings.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Vistaloom::ClockOverlayHelper {

/// "IV" for 4; empty below 1.
QString GetRomanNumeral(int number);

/// The measures of an analog face of `size` view pixels, designed on a square of 1000 units.
struct AnalogClockGeometry {
    double Unit = 0;   ///< One of the 1000 units.
    double Radius = 0; ///< The centre is at (Radius, Radius).
    double HandWidth = 0;
    double MarkerLength = 0;
    double MarkerWidth = 0; ///< Also the diameter of a minute dot.
    /// Where the minute and second hands start, from the top edge of the face.
    double HandInnerEnd = 0;
    double MinuteHandHeight = 0;
    double HourHandHeight = 0;
    double SecondHandWidth = 0;
    double CenterDotDiameter = 0;
    /// From the top edge of the face to the centres of the numbers.
    double NumberDistance = 0;
    double NumberFontSize = 0;
    /// From the screen edges that the clock is aligned to.
    double Margin = 0;

    /// `hasStroke`: whether the face is outlined, which widens markers and the second hand by 2 pixels.
    static AnalogClockGeometry For(double size, AnalogClockMarkerFormat markers, AnalogClockNumberFormat numbers,
                                   bool hasStroke);
};

/// Degrees clockwise from 12 o'clock.
struct HandAngles {
    double Hour = 0;
    double Minute = 0;
    /// Steps once a second, in the last tenth of it, with a slight overshoot.
    double Second = 0;
};

/// When the second hand steps within its second, and for how long.
inline constexpr double SecondStepStart = 0.868;
inline constexpr double SecondStepDuration = 0.1;

HandAngles GetHandAngles(const DateTimeParts& time);

/// One cell of a month's calendar, in reading order from a Monday.
struct CalendarDay {
    int Day = 0;
    bool IsInMonth = false;
    bool IsToday = false;
};

/// Whole weeks from Monday to Sunday that hold the month of `today`, with days of the neighbouring months around it.
std::vector<CalendarDay> GetCalendarDays(int year, int month, int today);

/// Shortest day names from Monday to Sunday ("Mo" ... "Su" in English), as ICU gives them. Empty when the language
/// has no seven names.
QStringList GetShortestDayNames(const QLocale& locale);

/// Light colours become darker and dark ones lighter, to show the days outside the month.
Color GetMutedFillColor(Color fill);

/// The time's text for a digital clock; empty for other forms.
QString FormatTime(const DateTimeOffset& time, ClockTimeFormat format, bool showSeconds, const QLocale& locale);

} // namespace Vistaloom::ClockOverlayHelper
