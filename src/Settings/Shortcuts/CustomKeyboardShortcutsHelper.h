// From the user's list of shortcuts to what each key does. From any thread.
#pragma once

#include "Settings/Model/KeyboardShortcutSettings.h"

#include <QStringList>

#include <map>
#include <span>

namespace Vistaloom::CustomKeyboardShortcutsHelper {

/// Each key of the user's list hides the defaults of that key. The user's entries keep their order, and are placed
/// among the defaults by key.
std::vector<CustomKeyboardShortcut> CombineWithDefaults(std::span<const CustomKeyboardShortcut> defaults,
                                                        std::span<const CustomKeyboardShortcut> user);

/// The bindings in force. An entry without an action is replaced by its key's defaults, so every one has an action.
std::vector<CustomKeyboardShortcut> GetEffectiveShortcuts(const KeyboardShortcutSettings& settings);

/// The shortcuts of each key, in the list's order.
std::map<KeyCombination, std::vector<CustomKeyboardShortcut>>
GetKeyToShortcutsMap(std::span<const CustomKeyboardShortcut> shortcuts);

/// One warning for each risky binding that an edit adds.
QStringList GetCustomKeyboardShortcutWarnings(std::span<const CustomKeyboardShortcut> edited,
                                              std::span<const CustomKeyboardShortcut> beforeEditing);

} // namespace Vistaloom::CustomKeyboardShortcutsHelper
