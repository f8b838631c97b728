// The settings page for loading files and logging errors. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelAdvanced : public SettingsForm {
public:
    explicit SettingsPanelAdvanced(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
