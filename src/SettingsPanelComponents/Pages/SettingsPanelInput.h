// The settings page for touch, mouse and keyboard. Interface thread.
#pragma once

#include "Platform/Task.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelInput : public SettingsForm {
public:
    explicit SettingsPanelInput(SettingsViewModel& viewModel);

private:
    void AddPointerGroups();
    void AddKeyboardGroups();
    Task<> ResetKeyboardShortcuts();
};

} // namespace Vistaloom
