// The settings page for what the program tells the desktop. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelSystem : public SettingsForm {
public:
    explicit SettingsPanelSystem(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
