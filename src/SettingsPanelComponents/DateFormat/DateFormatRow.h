// Joins the date format picker to a format that is kept in the settings.
#pragma once

#include "Settings/Tables/Setting.h"
#include "SettingsPanelComponents/DateFormat/DateTimeFormatSettingsViewModel.h"

namespace Vistaloom {

class SettingsForm;

/// The form owns the result.
DateTimeFormatSettingsViewModel& AddDateFormatRow(SettingsForm& form, Setting<DateTimeFormatSettings> format,
                                                  const QString& label, DateTimeFormatEditorOptions options = {});

} // namespace Vistaloom
