#pragma once

#include "Settings/Shortcuts/CustomKeyboardShortcut.h"

#include <optional>
#include <vector>

namespace Vistaloom {

/// The user's own key bindings.
struct KeyboardShortcutSettings {
    bool CombineWithDefaultShortcuts = true;
    /// Absent until the user has edited the shortcuts.
    std::optional<std::vector<CustomKeyboardShortcut>> KeyboardShortcuts;

    bool operator==(const KeyboardShortcutSettings&) const = default;
};

} // namespace Vistaloom
