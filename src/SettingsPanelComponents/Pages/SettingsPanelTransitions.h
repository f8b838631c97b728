// The settings page for the animation between pictures, and the slow zoom or pan of a slideshow. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelTransitions : public SettingsForm {
public:
    explicit SettingsPanelTransitions(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
