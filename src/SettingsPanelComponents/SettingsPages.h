// The pages of the settings panel. Interface thread.
#pragma once

#include "CoreComponents/Contracts/PanelOptions.h"
#include "CoreComponents/Contracts/ToggleOptions.h"

#include <variant>
#include <vector>

namespace Vistaloom {

class CombinedWorkspace;
class SettingsForm;
class SettingsViewModel;
struct FeatureRegistry;

struct SettingsPageEntry {
    SettingsPanelSection Section;
    /// In the jump list.
    const char* LinkText;
    /// Above the page.
    const char* Title;
    SettingsForm* (*Create)(SettingsViewModel& viewModel);
    /// The panel or overlay without which the page would have nothing to configure.
    std::optional<std::variant<PanelType, OverlayType>> Subject = {};
};

/// From top to bottom.
std::vector<SettingsPageEntry> SettingsPages(const FeatureRegistry& features);

/// Opens the settings panel, if need be, and scrolls to a page.
void ShowSettingsSection(CombinedWorkspace& workspace, SettingsPanelSection section);

} // namespace Vistaloom
