// The settings page for what happens when the program starts or is given files. Interface thread.
#pragma once

#include "Platform/Task.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelAppLaunch : public SettingsForm {
public:
    explicit SettingsPanelAppLaunch(SettingsViewModel& viewModel);

private:
    void AddStartupGroup();
    Task<> SelectStartupFolder();
    Task<> SelectStartupFile();
};

} // namespace Vistaloom
