// Lengths in a unit of the user's choice. Choosing another unit converts the number, so the length stays the same.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

Options<CustomScreenUnits> ScreenUnitsOptions();
ScreenMetrics GetScreenMetrics(const SessionSettings& settings);
double ConvertLength(double length, CustomScreenUnits from, CustomScreenUnits to, const ScreenMetrics& metrics);

/// A number with its list of units beside it.
void AddScreenLengthRow(SettingsForm& form, NumberBinding length, Binding<CustomScreenUnits> units,
                        NumberOptions options = {});
/// The same, with "Percent" among the units.
void AddScreenLengthRow(SettingsForm& form, NumberBinding length, Binding<CustomScreenUnitsExtra> units,
                        NumberOptions options = {});

template <class Units, class Record>
void AddScreenLengthRow(SettingsForm& form, NumberBinding length, Units Record::* units, NumberOptions options = {}) {
    AddScreenLengthRow(form, std::move(length), Binding<Units>(units), std::move(options));
}

} // namespace Vistaloom
