// Chooses the ICC file of a "Custom" colour space, and says when that cannot be used. Interface thread.
#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"
#include "Settings/Model/SessionSettings.h"
#include "SettingsPanelComponents/Rows/ChosenPathRow.h"
#include "Workspace/Color/ColorProfileSource.h"

namespace Vistaloom {

class SettingsViewModel;

/// Where the session settings keep one profile.
struct ColorProfileFileSetting {
    RememberedItem SessionSettings::* File;
    std::filesystem::path SessionSettings::* Path;

    /// Null clears it.
    void Choose(SessionSettings& settings, const StorageFilePtr& file) const;
};

class ColorProfileFileRow : public ChosenPathRow {
public:
    ColorProfileFileRow(SettingsViewModel& viewModel, ColorProfileFileSetting setting);

private:
    Task<> Refresh();
    Task<> SelectColorProfileFile();

    SettingsViewModel& viewModel;
    const ColorProfileFileSetting setting;
    ColorProfileSource source{this};
};

} // namespace Vistaloom
