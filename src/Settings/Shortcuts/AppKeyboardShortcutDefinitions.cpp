/*
 * Supplies two constant tables: the actions with their display texts, and the key bindings that
 * apply by default. Actions and DefaultKeyboardShortcuts hand out views of the whole tables, while
 * GetActionForDisplay uses an action's number directly as a position in the first. That lookup
 * works only while the table follows the enum AppKeyboardShortcutAction entry for entry. Both
 * tables are compile-time constants that nothing modifies, so the views and pointers stay valid
 * for the whole run and need no locking.
 */
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"

namespace Vistaloom::AppKeyboardShortcutDefinitions {

namespace {

using Action = AppKeyboardShortcutAction;
using Key = VirtualKey;
using Modifier = CustomKeyboardShortcutModifier;

// Row i must describe the action whose value is i. ZoomIn, for example, has the value 10 and
// stands in the eleventh row, after None at 0. A row left out or moved would give wrong names to
// the actions behind it without any compile error, so a new action is added to the enum and to
// this table at the same position. Rows that give just a name have no remapping warning and no
// safe key; Delete is the one row with both, its safe key being the Delete key without modifiers.
constexpr CustomKeyboardShortcutActionInfo ActionTable[] = {
    {Action::None, u"None"},
    {Action::Copy, u"Copy"},
    {Action::Paste, u"Paste"},
    {Action::Cut, u"Cut"},
    {Action::RenameCurrentFile, u"Rename current file"},
    {Action::Delete, u"Delete", u"Remapping the delete action may cause accidental deletion of files.",
     KeyCombination{Key::Delete}},
    {Action::ReloadSelectedFiles, u"Reload file(s)"},
    {Action::AddCurrentFileToQuickAccessList, u"Add current file to quick access list"},
    {Action::ToggleFlag, u"Flag/unflag file(s)"},
    {Action::RotateClockwise, u"Rotate 90° clockwise"},
    {Action::ZoomIn, u"Zoom in"},
    {Action::ZoomOut, u"Zoom out"},
    {Action::SwitchZoomLevel, u"Switch zoom level"},
    {Action::PanLeft, u"Pan left"},
    {Action::PanRight, u"Pan right"},
    {Action::PanUp, u"Pan up"},
    {Action::PanDown, u"Pan down"},
    {Action::NextFile, u"Next file"},
    {Action::PreviousFile, u"Previous file"},
    {Action::LastFile, u"Last file"},
    {Action::FirstFile, u"First file"},
    {Action::PauseSlideshow, u"Pause slideshow"},
    {Action::ToggleSlideshow, u"Play/pause slideshow"},
    {Action::TogglePlayMedia, u"Play/pause media"},
    {Action::NextFrame, u"Next frame"},
    {Action::PreviousFrame, u"Previous frame"},
    {Action::SkipForward, u"Skip media forward"},
    {Action::SkipBackward, u"Skip media backward"},
    {Action::ExitCurrentView, u"Exit current view"},
    {Action::ToggleThumbnailView, u"Toggle thumbnail view"},
    {Action::ToggleGridView, u"Toggle grid view"},
    {Action::ExitFullScreen, u"Exit fullscreen"},
    {Action::ToggleFullScreen, u"Toggle fullscreen"},
    {Action::CloseOpenDialogAndStopProcessing, u"Close dialog if open (then stop processing)"},
    {Action::CloseWindow, u"Close window"},
    {Action::ToggleCaptions, u"Toggle captions"},
    {Action::ToggleMediaControls, u"Toggle media controls (until click)"},
    {Action::ToggleMainMenu, u"Toggle main menu"},
    {Action::ToggleWelcomePanel, u"Toggle welcome panel"},
    {Action::ToggleHelpPanel, u"Toggle help panel"},
    {Action::ToggleSettingsPanel, u"Toggle settings panel"},
    {Action::ToggleQuickAccessListPanel, u"Toggle quick access list panel"},
    {Action::ToggleMediaInfoPanel, u"Toggle media info panel"},
    {Action::ToggleMetadataDetailsPanel, u"Toggle metadata details panel"},
    {Action::ToggleRotationPanel, u"Toggle rotation panel"},
    {Action::ToggleExportPanel, u"Toggle export panel"},
    {Action::TogglePrintSetupPanel, u"Toggle print setup panel"},
    {Action::ToggleEffectsPanel, u"Toggle effects panel"},
    {Action::ToggleImageInspectorPanel, u"Toggle image inspector panel"},
    {Action::ToggleScriptingHelpPanel, u"Toggle scripting help panel"},
    {Action::ToggleSelectFolderDialog, u"Toggle select folder dialog"},
    {Action::ToggleSelectFilesDialog, u"Toggle select files dialog"},
};

// Sorted by key code and then by modifiers, the same order as KeyCombination: P comes plain, then
// with Control (1), then with Alt (4). Escape without modifiers is the one combination listed
// twice, and its rows must keep their order, so that an open dialog is closed before fullscreen is
// left. One action may have several keys, as PreviousFile has with PageUp, Left, A, GoBack and
// MediaPrevious, so searching by action can find more than one row. PauseSlideshow and
// ExitCurrentView have no key here.
constexpr CustomKeyboardShortcut DefaultBindings[] = {
    {Key::Escape, Modifier::None, Action::CloseOpenDialogAndStopProcessing},
    {Key::Escape, Modifier::None, Action::ExitFullScreen},
    {Key::Space, Modifier::None, Action::ToggleMainMenu},
    {Key::PageUp, Modifier::None, Action::PreviousFile},
    {Key::PageDown, Modifier::None, Action::NextFile},
    {Key::End, Modifier::None, Action::LastFile},
    {Key::Home, Modifier::None, Action::FirstFile},
    {Key::Left, Modifier::None, Action::PreviousFile},
    {Key::Left, Modifier::Control, Action::PreviousFrame},
    {Key::Up, Modifier::None, Action::ZoomIn},
    {Key::Right, Modifier::None, Action::NextFile},
    {Key::Right, Modifier::Control, Action::NextFrame},
    {Key::Down, Modifier::None, Action::ZoomOut},
    {Key::Delete, Modifier::None, Action::Delete},
    {Key::Number0, Modifier::None, Action::SkipForward},
    {Key::Number6, Modifier::Control, Action::ZoomOut},
    {Key::Number9, Modifier::None, Action::SkipBackward},
    {Key::A, Modifier::None, Action::PreviousFile},
    {Key::A, Modifier::Alt, Action::ToggleEffectsPanel},
    {Key::C, Modifier::None, Action::ToggleCaptions},
    {Key::C, Modifier::Control, Action::Copy},
    {Key::D, Modifier::None, Action::NextFile},
    {Key::D, Modifier::Control, Action::AddCurrentFileToQuickAccessList},
    {Key::E, Modifier::Alt, Action::ToggleExportPanel},
    {Key::F, Modifier::None, Action::ToggleFullScreen},
    {Key::F, Modifier::Alt, Action::ToggleSelectFolderDialog},
    {Key::G, Modifier::None, Action::ToggleGridView},
    {Key::G, Modifier::Alt, Action::ToggleSelectFilesDialog},
    {Key::H, Modifier::Alt, Action::ToggleHelpPanel},
    {Key::I, Modifier::None, Action::PanUp},
    {Key::I, Modifier::Alt, Action::ToggleMediaInfoPanel},
    {Key::J, Modifier::None, Action::PanLeft},
    {Key::J, Modifier::Alt, Action::ToggleMetadataDetailsPanel},
    {Key::K, Modifier::None, Action::PanDown},
    {Key::K, Modifier::Alt, Action::ToggleImageInspectorPanel},
    {Key::L, Modifier::None, Action::PanRight},
    {Key::M, Modifier::None, Action::ToggleMainMenu},
    {Key::N, Modifier::None, Action::ToggleMediaControls},
    {Key::O, Modifier::None, Action::TogglePlayMedia},
    {Key::P, Modifier::None, Action::ToggleSlideshow},
    {Key::P, Modifier::Control, Action::TogglePrintSetupPanel},
    {Key::P, Modifier::Alt, Action::TogglePrintSetupPanel},
    {Key::Q, Modifier::None, Action::ToggleQuickAccessListPanel},
    {Key::Q, Modifier::Alt, Action::ToggleQuickAccessListPanel},
    {Key::R, Modifier::Control, Action::RotateClockwise},
    {Key::R, Modifier::Shift, Action::ReloadSelectedFiles},
    {Key::R, Modifier::Alt, Action::ToggleRotationPanel},
    {Key::S, Modifier::None, Action::ZoomOut},
    {Key::S, Modifier::Alt, Action::ToggleSettingsPanel},
    {Key::T, Modifier::None, Action::ToggleThumbnailView},
    {Key::V, Modifier::Control, Action::Paste},
    {Key::W, Modifier::None, Action::ZoomIn},
    {Key::W, Modifier::Control, Action::CloseWindow},
    {Key::W, Modifier::Alt, Action::ToggleWelcomePanel},
    {Key::X, Modifier::None, Action::ToggleFlag},
    {Key::X, Modifier::Control, Action::Cut},
    {Key::Z, Modifier::None, Action::SwitchZoomLevel},
    {Key::Add, Modifier::Control, Action::ZoomIn},
    {Key::Subtract, Modifier::Control, Action::ZoomOut},
    {Key::F1, Modifier::None, Action::ToggleHelpPanel},
    {Key::F2, Modifier::None, Action::RenameCurrentFile},
    {Key::F5, Modifier::None, Action::ToggleSlideshow},
    {Key::F11, Modifier::None, Action::ToggleFullScreen},
    {Key::F12, Modifier::None, Action::ToggleScriptingHelpPanel},
    {Key::GoBack, Modifier::None, Action::PreviousFile},
    {Key::GoForward, Modifier::None, Action::NextFile},
    {Key::MediaNext, Modifier::None, Action::NextFile},
    {Key::MediaPrevious, Modifier::None, Action::PreviousFile},
    {Key::MediaPlayPause, Modifier::None, Action::ToggleSlideshow},
    {Key::Plus, Modifier::Control, Action::ZoomIn},
    {Key::Comma, Modifier::None, Action::PreviousFrame},
    {Key::Minus, Modifier::Control, Action::ZoomOut},
    {Key::Period, Modifier::None, Action::NextFrame},
};

} // namespace

// The span refers to the static table and copies nothing, so callers may keep it, as well as the
// name views inside its entries.
std::span<const CustomKeyboardShortcutActionInfo> Actions() {
    return ActionTable;
}

// Finds the entry by position, without a search. The number may come from stored settings, where
// it need not match an action, so callers have to handle null.
const CustomKeyboardShortcutActionInfo* GetActionForDisplay(AppKeyboardShortcutAction action) {
    // The cast to an unsigned type lets one comparison cover both ends: a negative number becomes
    // a huge index and fails the check below, just as 52 does, the first number behind
    // ToggleSelectFilesDialog at 51.
    const auto index = static_cast<std::size_t>(action);
    return index < std::size(ActionTable) ? &ActionTable[index] : nullptr;
}

// These are the bindings before any changes by the user. A lookup by key must not stop at the
// first match, or the second action of Escape would be lost.
std::span<const CustomKeyboardShortcut> DefaultKeyboardShortcuts() {
    return DefaultBindings;
}

} // namespace Vistaloom::AppKeyboardShortcutDefinitions
