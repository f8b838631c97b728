// The settings page for the clock over the picture. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelClock : public SettingsForm {
public:
    explicit SettingsPanelClock(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
