// The groups that the thumbnail page shares with the view menu: all but the view mode.
#pragma once

#include "Settings/Model/SettingsGroup.h"

namespace Vistaloom {

class SettingsForm;

void AddThumbnailRows(SettingsForm& form);

/// Every group of the thumbnail settings, the view mode included.
SettingsGroups ThumbnailGroups();

} // namespace Vistaloom
