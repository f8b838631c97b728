// Some settings name an entry of another store: a saved effect, an export profile. Only that store's owner can offer
// the entries, so it registers the group that does, as the program starts. Interface thread.
#pragma once

#include "Settings/Model/SettingsGroup.h"

#include <functional>

namespace Vistaloom {

class SettingsForm;

/// For InitialEffect, DefaultExportProfile and DefaultExportRenameProfile. `addRows` fills the group that the page has
/// opened.
void RegisterStoreRows(SettingsGroup group, std::function<void(SettingsForm&)> addRows);
bool HasStoreRows(SettingsGroup group);
void AddStoreRows(SettingsForm& form, SettingsGroup group);

} // namespace Vistaloom
