// The settings page for animated images and images of several pages. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelMultiFrameImage : public SettingsForm {
public:
    explicit SettingsPanelMultiFrameImage(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
