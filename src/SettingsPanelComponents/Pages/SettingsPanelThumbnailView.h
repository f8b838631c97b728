// The settings page for the thumbnail grid and strips. Interface thread.
#pragma once

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelThumbnailView : public SettingsForm {
public:
    explicit SettingsPanelThumbnailView(SettingsViewModel& viewModel);
};

} // namespace Vistaloom
