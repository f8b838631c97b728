/*
 * Holds the choices for the clock overlay as a plain value, which SessionSettings embeds next to
 * its ShowClock option. Time, calendar and date each have their own format, and the analog and
 * digital clocks have separate sizes, each paired with a unit. Nothing here enforces the limits.
 */
#pragma once

#include "MediaLayout/LayoutOptions.h"
#include "Settings/Formats/DateTimeFormatSettings.h"
#include "Settings/Formats/ScreenUnits.h"

#include <QString>

namespace Vistaloom {

enum class ClockTimeFormat { None, Digital24Hour, Digital12Hour, Analog };
enum class AnalogClockMarkerFormat { None, Hours, Minutes };
enum class AnalogClockNumberFormat { None, Decimal, Roman };
enum class ClockCalendarFormat { None, Standard };
enum class ClockRelativeDatePosition { Left, Right, Above, Below };

/// The clock overlay. Colours are colour texts; a stroke colour of "Auto" contrasts with the fill.
struct ClockSettings {
    // In view pixels.
    static constexpr double MinAnalogClockSize = 1;
    static constexpr double MaxAnalogClockSize = 10000;
    static constexpr double MinDigitalFontSize = 1;
    static constexpr double MaxDigitalFontSize = 1000;

    bool MoveToReduceBurnIn = true;
    /// A culture name; empty follows the user's locale.
    QString Language;
    ClockTimeFormat TimeFormat = ClockTimeFormat::Digital24Hour;
    bool ShowSeconds = false;
    // The qualified type lets the field share its type's name. In the initializer the name before
    // :: is looked up among types and namespaces only, so it still finds the enum.
    Vistaloom::AnalogClockMarkerFormat AnalogClockMarkerFormat = AnalogClockMarkerFormat::Minutes;
    Vistaloom::AnalogClockNumberFormat AnalogClockNumberFormat = AnalogClockNumberFormat::Decimal;
    DateTimeFormatSettings DateTimeFormat = DateTimeFormatSettings::DayAndMonth();
    ClockCalendarFormat CalendarFormat = ClockCalendarFormat::None;
    ImageAlignOption Align = ImageAlignOption::BottomLeft;
    ClockRelativeDatePosition RelativeDatePosition = ClockRelativeDatePosition::Below;
    // Counted in the units of the next field: the default is 80 percent, not 80 view pixels. The
    // limits above are in view pixels, so compare them only after conversion.
    double AnalogClockSize = 80;
    CustomScreenUnitsExtra AnalogClockSizeUnits = CustomScreenUnitsExtra::Percent;
    double DigitalFontSize = 8;
    CustomScreenUnitsExtra DigitalFontSizeUnits = CustomScreenUnitsExtra::Percent;
    QString FillColor = QStringLiteral("White");
    QString StrokeColor = QStringLiteral("Auto");
    /// Percent.
    double Opacity = 100;
    bool KeepDisplayOn = false;

    bool operator==(const ClockSettings&) const = default;
};

} // namespace Vistaloom
