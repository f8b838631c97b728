// The rows that the editor's overlays show in their own menus. They go into the group that the form has open.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Settings/Model/EffectsSettings.h"

namespace Vistaloom {

class SettingsForm;

Options<GroupedEffectInitialExpandState> GetGroupedEffectInitialExpandStateItems();

/// Of the group EffectMaskVisualSettings.
void AddEffectMaskVisualRows(SettingsForm& form);
/// Of the group AdvancedSelectSettings.
void AddAdvancedSelectRows(SettingsForm& form);

} // namespace Vistaloom
