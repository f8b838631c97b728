// What the layout settings mean for each panel.
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"
#include "CoreComponents/OptionComboBox.h"

#include <set>

namespace Vistaloom::PanelSettingsHelper {

/// The panels that can stand beside the image, and so the ones that the setting for all panels applies to.
const std::set<PanelType>& PanelsDoNotOverlapImageAllAppliesToPanels();

/// The choices of a panel's position; no value stands for its built-in one.
Options<std::optional<PanelPosition>> GetPanelPositionsPositionItems();

} // namespace Vistaloom::PanelSettingsHelper
