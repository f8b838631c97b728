/*
 * Looks a key up in a map from combinations to shortcuts and returns the actions bound to it, or
 * an empty list for an unbound key.
 */
#include "MainView/Input/MainViewKeyboardShortcutManager.h"

#include "Settings/Shortcuts/CustomKeyboardShortcutsHelper.h"

namespace Vistaloom {

std::vector<AppKeyboardShortcutAction>
MainViewKeyboardShortcutManager::ResolveKeyboardShortcutActions(const KeyboardShortcutSettings& settings,
                                                                KeyCombination key) {
    if (mappedSettings != settings) {
        using namespace CustomKeyboardShortcutsHelper;
        shortcuts = GetKeyToShortcutsMap(GetEffectiveShortcuts(settings));
        // Stored after the map is built, so that if building throws, the next key tries again.
        mappedSettings = settings;
    }
    std::vector<AppKeyboardShortcutAction> actions;
    if (const auto bound = shortcuts.find(key); bound != shortcuts.end()) {
        for (const CustomKeyboardShortcut& shortcut : bound->second) {
            // Shortcuts without an action, or with None, are skipped.
            if (shortcut.Action && shortcut.Action != AppKeyboardShortcutAction::None)
                actions.push_back(*shortcut.Action);
        }
    }
    return actions;
}

} // namespace Vistaloom
