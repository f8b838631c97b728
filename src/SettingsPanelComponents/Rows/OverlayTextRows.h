// Rows for the texts that are written about and over a picture.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

/// The two check boxes that go with a date taken, shown only while there is one.
void AddDateTakenRows(SettingsForm& form, Condition showsDate, Binding<bool> dateModifiedFallback,
                      Binding<BasicDateTimeFormatOption> format);

/// A card each for the colour of a text and of its outline, which by default contrasts with it.
void AddFillAndStrokeGroups(SettingsForm& form, Setting<QString> fill, Setting<QString> stroke, Condition shownWhen);

} // namespace Vistaloom
