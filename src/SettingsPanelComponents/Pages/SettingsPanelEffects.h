// The settings page for the effect editor and its masks. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelEffects : public SettingsForm {
public:
    explicit SettingsPanelEffects(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
