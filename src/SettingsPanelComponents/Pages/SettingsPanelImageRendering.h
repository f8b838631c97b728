// The settings page for how images are decoded, scaled and colour-managed. Interface thread.
#pragma once

#include "Platform/Task.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelImageRendering : public SettingsForm {
public:
    explicit SettingsPanelImageRendering(SettingsViewModel& viewModel);

private:
    void AddColorSpaceGroups();
    void AddPrecisionGroups();
    void AddToneMappingGroup();
    Task<> ShowDisplayInfo();
};

} // namespace Vistaloom
