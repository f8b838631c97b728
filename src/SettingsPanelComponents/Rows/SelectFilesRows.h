// The rows for what the select-files dialog starts with. They go into the group that the form has open.
#pragma once

#include "Settings/Tables/Setting.h"

namespace Vistaloom {

class SettingsForm;

/// `defaults` is the application's record or that of the quick access list.
void AddSelectFilesRows(SettingsForm& form, Setting<SelectFilesDialogSettings> defaults);

} // namespace Vistaloom
