/*
 * Turns shortcut settings into a two-column grid of keys and actions. LoadSettings takes the
 * effective shortcuts, drops those whose commands are not among the given features, sorts the rest
 * by key and replaces the whole table. It remembers the settings it showed last, to skip needless
 * rebuilding.
 */
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsViewComponent.h"

#include "Commands/Command.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutKnownKeys.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutsHelper.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace Vistaloom {
namespace {

QString GetKeysText(KeyCombination keys) {
    using enum CustomKeyboardShortcutModifier;
    QStringList names;
    // The order is fixed, whatever order the modifiers were set in: Control and Shift with Page up
    // give "Ctrl + Shift + Page up".
    for (const auto& [modifier, name] : {std::pair{Control, "Ctrl"}, {Shift, "Shift"}, {Alt, "Alt"}})
        if (HasModifier(keys.Modifiers, modifier))
            names << name;
    return (names << GetKeyName(keys.KeyCode)).join(" + ");
}

QString GetActionName(AppKeyboardShortcutAction action) {
    const auto* info = AppKeyboardShortcutDefinitions::GetActionForDisplay(action);
    return info ? info->Name.toString() : "Unknown";
}

} // namespace

QString GetKeyName(VirtualKey key) {
    const auto* known = CustomKeyboardShortcutKnownKeys::GetCustomKeyboardShortcutKnownKey(key);
    return known ? known->Name : "Code " + QString::number(static_cast<int>(key));
}

KeyboardShortcutsViewComponent::KeyboardShortcutsViewComponent(const FeatureRegistry* features) : features(features) {
    setLayout(Column({}));
}

void KeyboardShortcutsViewComponent::LoadSettings(const KeyboardShortcutSettings& settings) {
    // Stores the new settings and compares the previous ones in a single step. Before the first
    // call there are none, so even default settings build a table.
    if (std::exchange(shown, settings) == settings)
        return;

    std::vector<CustomKeyboardShortcut> shortcuts = CustomKeyboardShortcutsHelper::GetEffectiveShortcuts(settings);
    // Shortcuts for None or for an action without display data are kept. The display check comes
    // first, so GetCommand is asked only about actions that have such data.
    std::erase_if(shortcuts, [this](const CustomKeyboardShortcut& shortcut) {
        const AppKeyboardShortcutAction action = shortcut.Action.value();
        return features && action != AppKeyboardShortcutAction::None &&
               AppKeyboardShortcutDefinitions::GetActionForDisplay(action) && !GetCommand(action).ExistsIn(*features);
    });
    // Stable, so that actions sharing a key stay in the order they had in the effective list.
    std::ranges::stable_sort(shortcuts, {}, &CustomKeyboardShortcut::Key);

    auto* grid = new QGridLayout;
    grid->setContentsMargins({});
    grid->setHorizontalSpacing(Theme::PanelMargin);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    for (int row = 0; const CustomKeyboardShortcut& shortcut : shortcuts) {
        grid->addWidget(new Label(GetKeysText(shortcut.Key())), row, 0);
        grid->addWidget(new Label(GetActionName(shortcut.Action.value()), TextRole::Quiet), row++, 1);
    }
    // Deleting the old table also takes it out of the layout; on the first call it is null, which
    // delete accepts.
    delete std::exchange(table, Group(grid));
    layout()->addWidget(table);
}

} // namespace Vistaloom
