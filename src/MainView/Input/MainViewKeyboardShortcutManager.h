// Tells which actions a key is bound to. The map is built at the first key, and again when the bindings have changed.
#pragma once

#include "Settings/Model/KeyboardShortcutSettings.h"

#include <map>

namespace Vistaloom {

class MainViewKeyboardShortcutManager {
public:
    /// In the order in which they are to be performed. The modifiers have to match exactly.
    std::vector<AppKeyboardShortcutAction> ResolveKeyboardShortcutActions(const KeyboardShortcutSettings& settings,
                                                                          KeyCombination key);

private:
    std::optional<KeyboardShortcutSettings> mappedSettings;
    std::map<KeyCombination, std::vector<CustomKeyboardShortcut>> shortcuts;
};

} // namespace Vistaloom
