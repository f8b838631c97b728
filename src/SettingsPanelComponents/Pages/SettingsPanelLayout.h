// The settings page for the menu, the title bar, the panels and the rest of the interface. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelLayout : public SettingsForm {
public:
    explicit SettingsPanelLayout(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
