// The settings page for the slideshow's pace, start and end. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelSlideshow : public SettingsForm {
public:
    explicit SettingsPanelSlideshow(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
