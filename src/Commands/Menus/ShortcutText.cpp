/*
 * Turns the shortcuts in effect for a command into display texts, with the most telling one in
 * front for callers that have room for one.
 */
#include "Commands/Menus/ShortcutText.h"

#include "Settings/Model/SessionSettings.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutKnownKeys.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutsHelper.h"

namespace Vistaloom {

QStringList GetShortcutTexts(CommandId id, const SessionSettings& settings) {
    const auto* action = std::get_if<AppKeyboardShortcutAction>(&id);
    // A `MenuCommand` has no shortcut to look for, and with all keys disabled a text would promise
    // a key that does nothing.
    if (!action || *action == AppKeyboardShortcutAction::None || settings.DisableKeysAll)
        return {};

    using enum CustomKeyboardShortcutModifier;
    QStringList texts;
    QStringList navigationKeys;
    for (const auto& shortcut :
         CustomKeyboardShortcutsHelper::GetEffectiveShortcuts(settings.KeyboardShortcutSettings)) {
        const auto* key = CustomKeyboardShortcutKnownKeys::GetCustomKeyboardShortcutKnownKey(shortcut.KeyCode);
        // A key code without a known key has no name to show, so it is passed over.
        if (shortcut.Action != *action || !key)
            continue;
        QString text;
        for (const auto& [modifier, name] : {std::pair(Control, "Ctrl+"), {Shift, "Shift+"}, {Alt, "Alt+"}})
            if (HasModifier(shortcut.Modifiers, modifier))
                text += name;
        texts << text + key->Name;
        if (key->KeyType == CustomKeyType::Navigation)
            navigationKeys << key->Name;
    }
    // Sorted by length first, then partitioned stably, so each part stays in order of length. With
    // Right as a navigation key, "Ctrl+Right", "D", "Right" becomes "D", "Right", "Ctrl+Right" and
    // then "Right", "D", "Ctrl+Right": the whole text must match, so a modifier gives no
    // precedence.
    std::ranges::stable_sort(texts, {}, [](const QString& text) { return text.size(); });
    std::ranges::stable_partition(texts, [&](const QString& text) { return navigationKeys.contains(text); });
    return texts;
}

} // namespace Vistaloom
