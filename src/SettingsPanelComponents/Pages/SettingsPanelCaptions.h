// The settings page for the caption over the picture. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelCaptions : public SettingsForm {
public:
    explicit SettingsPanelCaptions(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
