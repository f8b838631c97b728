// The pages of the settings panel. Interface thread.
#pragma once

#include "CoreComponents/Contracts/PanelOptions.h"

#include <span>

namespace Vistaloom {

class CombinedWorkspace;
class SettingsForm;
class SettingsViewModel;

struct SettingsPageEntry {
    SettingsPanelSection Section;
    /// In the jump list.
    const char* LinkText;
    /// Above the page.
    const char* Title;
    SettingsForm* (*Create)(SettingsViewModel& viewModel);
};

/// From top to bottom.
std::span<const SettingsPageEntry> SettingsPages();

/// Opens the settings panel, if need be, and scrolls to a page.
void ShowSettingsSection(CombinedWorkspace& workspace, SettingsPanelSection section);

} // namespace Vistaloom
