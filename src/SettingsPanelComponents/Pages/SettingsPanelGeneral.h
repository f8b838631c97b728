// The settings page for colours, theme, and the order, filtering and watching of files. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelGeneral : public SettingsForm {
public:
    explicit SettingsPanelGeneral(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
