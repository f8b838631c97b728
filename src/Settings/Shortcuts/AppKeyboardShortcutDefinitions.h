// The actions that keys can be bound to, and the default bindings. From any thread.
#pragma once

#include "Settings/Shortcuts/CustomKeyboardShortcut.h"

#include <QStringView>

#include <span>

namespace Vistaloom {

struct CustomKeyboardShortcutActionInfo {
    AppKeyboardShortcutAction Value = AppKeyboardShortcutAction::None;
    QStringView Name;
    /// Shown when the action is bound to any key but the safe one.
    QStringView RemappingWarning = {};
    std::optional<KeyCombination> RemappingSafeKey = {};
};

namespace AppKeyboardShortcutDefinitions {

/// In the order of their values, `None` first.
std::span<const CustomKeyboardShortcutActionInfo> Actions();
/// Null for a number that is no action.
const CustomKeyboardShortcutActionInfo* GetActionForDisplay(AppKeyboardShortcutAction action);
/// In key order. The actions of one key are tried in the order listed.
std::span<const CustomKeyboardShortcut> DefaultKeyboardShortcuts();

} // namespace AppKeyboardShortcutDefinitions

} // namespace Vistaloom
