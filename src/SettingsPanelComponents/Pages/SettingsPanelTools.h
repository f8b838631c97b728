// The settings page for deleting, editing metadata and exporting. Interface thread.
#pragma once

#include "Platform/Task.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

class SettingsPanelTools : public SettingsForm {
public:
    explicit SettingsPanelTools(SettingsViewModel& viewModel);

private:
    void AddMetadataGroups();
    void AddExportGroups();
    Task<> SelectDefaultExportFolder();
};

} // namespace Vistaloom
