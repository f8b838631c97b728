// The settings page for video playback. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelVideo : public SettingsForm {
public:
    explicit SettingsPanelVideo(SettingsViewModel& viewModel);

private:
    void AddSlideshowGroups();
    void AddSoundGroups();
};

} // namespace Vistaloom
