// The settings page for how pictures are first shown, and how they zoom. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelZoom : public SettingsForm {
public:
    explicit SettingsPanelZoom(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
