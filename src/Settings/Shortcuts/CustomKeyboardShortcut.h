/*
 * Defines the values that make up a key binding: an action, a set of modifiers, and the key they
 * belong to. CustomKeyboardShortcut ties them together, and its Key method yields the
 * KeyCombination part, which can be ordered and so can serve as a sorted lookup key.
 */
#pragma once

#include "Platform/VirtualKey.h"

#include <compare>
#include <optional>

namespace Vistaloom {

/// What a key can be bound to. The numbers are stored.
enum class AppKeyboardShortcutAction {
    // As the numbers are stored, new actions go at the end; inserting or removing one would change
    // the meaning of saved bindings.
    None,
    Copy,
    Paste,
    Cut,
    RenameCurrentFile,
    Delete,
    ReloadSelectedFiles,
    AddCurrentFileToQuickAccessList,
    ToggleFlag,
    RotateClockwise,
    ZoomIn,
    ZoomOut,
    SwitchZoomLevel,
    PanLeft,
    PanRight,
    PanUp,
    PanDown,
    NextFile,
    PreviousFile,
    LastFile,
    FirstFile,
    PauseSlideshow,
    ToggleSlideshow,
    TogglePlayMedia,
    NextFrame,
    PreviousFrame,
    SkipForward,
    SkipBackward,
    ExitCurrentView,
    ToggleThumbnailView,
    ToggleGridView,
    ExitFullScreen,
    ToggleFullScreen,
    CloseOpenDialogAndStopProcessing,
    CloseWindow,
    ToggleCaptions,
    ToggleMediaControls,
    ToggleMainMenu,
    ToggleWelcomePanel,
    ToggleHelpPanel,
    ToggleSettingsPanel,
    ToggleQuickAccessListPanel,
    ToggleMediaInfoPanel,
    ToggleMetadataDetailsPanel,
    ToggleRotationPanel,
    ToggleExportPanel,
    TogglePrintSetupPanel,
    ToggleEffectsPanel,
    ToggleImageInspectorPanel,
    ToggleScriptingHelpPanel,
    ToggleSelectFolderDialog,
    ToggleSelectFilesDialog,
};

/// Flags; stored as their sum.
enum class CustomKeyboardShortcutModifier { None = 0, Control = 1, Shift = 2, Alt = 4 };

// Control | Alt gives 1 | 4 = 5, a valid value of the enum although no enumerator has that name.
constexpr CustomKeyboardShortcutModifier operator|(CustomKeyboardShortcutModifier a, CustomKeyboardShortcutModifier b) {
    return static_cast<CustomKeyboardShortcutModifier>(static_cast<int>(a) | static_cast<int>(b));
}

// For a combined modifier, one shared flag is enough. Asking for None gives false, even when
// modifiers is None.
constexpr bool HasModifier(CustomKeyboardShortcutModifier modifiers, CustomKeyboardShortcutModifier modifier) {
    return (static_cast<int>(modifiers) & static_cast<int>(modifier)) != 0;
}

/// A key with the modifiers held; ordered by key code, then modifiers.
struct KeyCombination {
    VirtualKey KeyCode = VirtualKey::None;
    CustomKeyboardShortcutModifier Modifiers = CustomKeyboardShortcutModifier::None;

    // Compares members in declaration order, so KeyCode must stay in front of Modifiers. Also
    // supplies ==.
    auto operator<=>(const KeyCombination&) const = default;
};

/// One key binding.
struct CustomKeyboardShortcut {
    VirtualKey KeyCode = VirtualKey::None;
    CustomKeyboardShortcutModifier Modifiers = CustomKeyboardShortcutModifier::None;
    /// Absent means what the key does by default; `None` disables the key.
    std::optional<AppKeyboardShortcutAction> Action = {};

    // Drops the action, so bindings of the same key compare equal by Key() whatever they do.
    KeyCombination Key() const { return {KeyCode, Modifiers}; }
    bool operator==(const CustomKeyboardShortcut&) const = default;
};

} // namespace Vistaloom
