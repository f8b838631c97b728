/*
 * Turns the user's shortcuts and the defaults into the bindings in force. GetEffectiveShortcuts
 * merges the two through CombineWithDefaults if the settings ask for it, then resolves the entries
 * without an action. GetKeyToShortcutsMap groups such a list by key, while the warnings come from
 * comparing an edited list with its earlier state. Nothing is kept between calls.
 */
#include "Settings/Shortcuts/CustomKeyboardShortcutsHelper.h"

#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"

#include <algorithm>

namespace Vistaloom::CustomKeyboardShortcutsHelper {

std::vector<CustomKeyboardShortcut> CombineWithDefaults(std::span<const CustomKeyboardShortcut> defaults,
                                                        std::span<const CustomKeyboardShortcut> user) {
    std::vector<CustomKeyboardShortcut> combined;
    auto next = user.begin();
    for (const CustomKeyboardShortcut& standard : defaults) {
        if (std::ranges::find(user, standard.Key(), &CustomKeyboardShortcut::Key) != user.end())
            continue;
        // A single merging pass, which needs the defaults sorted by key. Defaults for A and C with
        // a user entry for B give A, B, C. An unsorted user list keeps its order: D before B holds
        // B back, giving A, C, D, B.
        while (next != user.end() && next->Key() <= standard.Key())
            combined.push_back(*next++);
        combined.push_back(standard);
    }
    combined.insert(combined.end(), next, user.end());
    return combined;
}

std::vector<CustomKeyboardShortcut> GetEffectiveShortcuts(const KeyboardShortcutSettings& settings) {
    const auto defaults = AppKeyboardShortcutDefinitions::DefaultKeyboardShortcuts();
    // A missing list counts as empty: alone it gives no shortcuts, combined it gives all the
    // defaults.
    auto listed = settings.KeyboardShortcuts.value_or(std::vector<CustomKeyboardShortcut>());
    if (settings.CombineWithDefaultShortcuts)
        listed = CombineWithDefaults(defaults, listed);

    std::vector<CustomKeyboardShortcut> effective;
    for (const CustomKeyboardShortcut& shortcut : listed) {
        // An entry without an action adds nothing if its key has no default.
        if (shortcut.Action)
            effective.push_back(shortcut);
        else
            std::ranges::copy_if(defaults, std::back_inserter(effective),
                                 [&](const auto& standard) { return standard.Key() == shortcut.Key(); });
    }
    return effective;
}

std::map<KeyCombination, std::vector<CustomKeyboardShortcut>>
GetKeyToShortcutsMap(std::span<const CustomKeyboardShortcut> shortcuts) {
    std::map<KeyCombination, std::vector<CustomKeyboardShortcut>> map;
    for (const CustomKeyboardShortcut& shortcut : shortcuts)
        map[shortcut.Key()].push_back(shortcut);
    return map;
}

QStringList GetCustomKeyboardShortcutWarnings(std::span<const CustomKeyboardShortcut> edited,
                                              std::span<const CustomKeyboardShortcut> beforeEditing) {
    QStringList warnings;
    for (const CustomKeyboardShortcut& shortcut : edited) {
        const auto* action =
            shortcut.Action ? AppKeyboardShortcutDefinitions::GetActionForDisplay(*shortcut.Action) : nullptr;
        const bool isRisky =
            action && !action->RemappingWarning.isEmpty() && action->RemappingSafeKey != shortcut.Key();
        // A risky binding that was there before the edit is not warned about again.
        if (isRisky && std::ranges::find(beforeEditing, shortcut) == beforeEditing.end())
            warnings.append(action->RemappingWarning.toString());
    }
    return warnings;
}

} // namespace Vistaloom::CustomKeyboardShortcutsHelper
