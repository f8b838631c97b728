// Requests to open, close or toggle a window's panels, overlays, flyouts and view dialogs.
// In each, the type None means all of them, and an absent ShowOrHide toggles.
#pragma once

#include "Settings/Model/SessionOptions.h"

#include <any>
#include <optional>

namespace Vistaloom {

using PanelType = SettingsWorkspacePanelType;
enum class OverlayType { None = 0, AdvancedSelect = 1, QuickSelect = 2, Clock = 3, EffectMask = 4 };
enum class MainFlyoutType { None = 0, MoreMenu = 1, ViewMenu = 2, ZoomMenu = 3, ToolsMenu = 4 };
enum class ViewDialogType { None = 0, SelectFolderDialog = 1, SelectFilesDialog = 2, KeyboardShortcutsEditDialog = 3 };

struct PanelToggleOptions {
    std::optional<bool> ShowOrHide;
    bool HideOthers = true;
    bool HideFlyouts = true;
    /// For the panel's SetOptions.
    std::any PanelOptions;
    bool DoNotHidePinnedPanels = false;
    /// Spares the panels that stay open on a click outside them.
    bool TreatAsClickOutside = false;
};

struct OverlayToggleOptions {
    std::optional<bool> ShowOrHide;
    bool HideOthers = true;
    bool HideFlyouts = true;
    /// For the overlay's SetOptions.
    std::any OverlayOptions;
};

struct MainFlyoutShowOptions {
    std::optional<bool> ShowOrHide = true;
    bool HideOthers = true;
    bool HidePanels = true;
    bool DoNotHidePinnedPanels = true;
};

struct ViewDialogOpenOptions {
    bool HidePanels = true;
    bool HideFlyouts = true;
    bool DoNotHidePinnedPanels = true;
    bool TreatAsClickOutside = false;
};

/// What the window remembers of each open panel.
struct OpenPanelProperties {
    bool OverlapsImage = true;
};

} // namespace Vistaloom
