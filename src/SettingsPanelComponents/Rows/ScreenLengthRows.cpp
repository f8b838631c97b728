/*
 * Puts a number and its list of units on one line, and converts the number whenever the unit
 * changes. One template serves both unit enumerations, and the overloads of ConvertLength pick the
 * way: through physical pixels for the plain units, through view pixels for those that include
 * Percent.
 */
#include "SettingsPanelComponents/Rows/ScreenLengthRows.h"

namespace Vistaloom {
namespace {

using namespace ScreenUnitsHelper;

template <class Units>
Options<Units> AbsoluteUnits() {
    return {{Units::PhysicalPixels, "Physical pixels"},
            {Units::VirtualPixels, "Virtual pixels"},
            {Units::Cm, "Cm"},
            {Units::Mm, "Mm"},
            {Units::In, "In"}};
}

double ConvertLength(double length, CustomScreenUnitsExtra from, CustomScreenUnitsExtra to,
                     const ScreenMetrics& metrics) {
    return ConvertDipPixelsToUnitsExtra(ConvertUnitsExtraToDipPixels(length, from, metrics), to, metrics);
}

template <class Units>
void AddRow(SettingsForm& form, const NumberBinding& length, const Binding<Units>& units, const Options<Units>& choices,
            NumberOptions options) {
    // Number and unit are changed in one edit. The old unit is read and the number converted
    // before the new unit is stored: 2.54 with Cm becomes 1 with In, apart from rounding.
    const auto changeUnits = [length, units](AppSettings& settings, Units newUnits) {
        const Units oldUnits = units.Get(settings);
        // An empty optional compares as less than any number, so an unset length stays unset. Zero
        // is left alone too.
        if (const auto value = length.Get(settings); value > 0.0 && newUnits != oldUnits)
            length.Set(settings,
                       ConvertLength(*value, oldUnits, newUnits, GetScreenMetrics(settings.SavedSessionSettings)));
        units.Set(settings, newUnits);
    };
    options.Pattern = "0.###";
    // Reads through the caller's binding but writes through `changeUnits`, so that a choice in the
    // list can't skip the conversion.
    auto* list = form.MakeChoice<Units>({units.Get, changeUnits}, choices);
    list->setAccessibleName("Units");
    form.AddLine({form.MakeNumber(length, options), list}, options.Label);
}

} // namespace

Options<CustomScreenUnits> ScreenUnitsOptions() {
    return AbsoluteUnits<CustomScreenUnits>();
}

ScreenMetrics GetScreenMetrics(const SessionSettings& settings) {
    // Only the virtual pixel size comes from the settings; other members keep their defaults.
    return {.VirtualPixelSize = settings.VirtualPixelSize};
}

double ConvertLength(double length, CustomScreenUnits from, CustomScreenUnits to, const ScreenMetrics& metrics) {
    return ConvertPhysicalPixelsToUnits(ConvertUnitsToPhysicalPixels(length, from, metrics), to, metrics);
}

void AddScreenLengthRow(SettingsForm& form, NumberBinding length, Binding<CustomScreenUnits> units,
                        NumberOptions options) {
    AddRow(form, length, units, ScreenUnitsOptions(), std::move(options));
}

void AddScreenLengthRow(SettingsForm& form, NumberBinding length, Binding<CustomScreenUnitsExtra> units,
                        NumberOptions options) {
    auto choices = AbsoluteUnits<CustomScreenUnitsExtra>();
    choices.push_back({CustomScreenUnitsExtra::Percent, "Percent"});
    AddRow(form, length, units, choices, std::move(options));
}

} // namespace Vistaloom
