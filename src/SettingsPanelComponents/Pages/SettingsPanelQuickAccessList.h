// The settings page for the quick access list and the recent files. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelQuickAccessList : public SettingsForm {
public:
    explicit SettingsPanelQuickAccessList(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
