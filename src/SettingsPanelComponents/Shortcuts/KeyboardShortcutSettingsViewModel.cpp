/*
 * Holds an edit of the shortcut list in memory. The rows and flags are changed directly, and
 * GetSettings turns them back into settings whenever changes, warnings or the final result are
 * asked for. Comparisons go through that conversion, so a row that still has no key does not count
 * as a change.
 */
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutSettingsViewModel.h"

#include "Settings/Shortcuts/CustomKeyboardShortcutsHelper.h"

#include <algorithm>

namespace Vistaloom {
namespace {

bool HasNoKey(const CustomKeyboardShortcut& row) {
    return row.KeyCode == VirtualKey::None;
}

std::vector<CustomKeyboardShortcut> ListOf(const KeyboardShortcutSettings& settings) {
    return settings.KeyboardShortcuts.value_or(std::vector<CustomKeyboardShortcut>());
}

} // namespace

// Rows and the flag are declared before the member `initial`, so they are read from the parameter
// before it is moved away.
KeyboardShortcutSettingsViewModel::KeyboardShortcutSettingsViewModel(KeyboardShortcutSettings initial,
                                                                     KeyboardShortcutSettings saved)
    : Rows(ListOf(initial)),
      CombineWithDefaultShortcuts(initial.CombineWithDefaultShortcuts),
      initial(std::move(initial)),
      saved(std::move(saved)) {}

KeyboardShortcutSettings KeyboardShortcutSettingsViewModel::GetSettings() const {
    std::vector<CustomKeyboardShortcut> shortcuts = Rows;
    std::erase_if(shortcuts, HasNoKey);
    // An emptied list becomes no list, so it compares equal to settings without one.
    return {CombineWithDefaultShortcuts, shortcuts.empty() ? std::nullopt : std::optional(shortcuts)};
}

QStringList KeyboardShortcutSettingsViewModel::GetWarnings() const {
    return CustomKeyboardShortcutsHelper::GetCustomKeyboardShortcutWarnings(ListOf(GetSettings()), ListOf(initial));
}

// False only once MakeDefault is on and both the edit and the saved default equal the built-in
// settings.
bool KeyboardShortcutSettingsViewModel::CanReset() const {
    return !MakeDefault || GetSettings() != saved || saved != KeyboardShortcutSettings();
}

void KeyboardShortcutSettingsViewModel::Reset() {
    Rows.clear();
    CombineWithDefaultShortcuts = KeyboardShortcutSettings().CombineWithDefaultShortcuts;
    MakeDefault = true;
}

void KeyboardShortcutSettingsViewModel::SortByKey() {
    std::erase_if(Rows, HasNoKey);
    // Stable, because the order of rows with the same key decides which action is tried first.
    std::ranges::stable_sort(Rows, {}, &CustomKeyboardShortcut::Key);
}

// `from` is erased before the insertion: with A, B, C, Move(0, 2) gives B, C, A.
void KeyboardShortcutSettingsViewModel::Move(int from, int to) {
    const CustomKeyboardShortcut row = Rows.at(from);
    Rows.erase(Rows.begin() + from);
    Rows.insert(Rows.begin() + to, row);
}

} // namespace Vistaloom
