// The shortcuts as they are being edited. Nothing holds until the editor saves them. Interface thread.
#pragma once

#include "Settings/Model/KeyboardShortcutSettings.h"

#include <QStringList>

namespace Vistaloom {

class KeyboardShortcutSettingsViewModel {
public:
    /// The window's settings, and the default of new windows.
    KeyboardShortcutSettingsViewModel(KeyboardShortcutSettings initial, KeyboardShortcutSettings saved);

    /// A row whose key is still to be chosen has VirtualKey::None.
    std::vector<CustomKeyboardShortcut> Rows;
    bool CombineWithDefaultShortcuts;
    bool MakeDefault = false;

    /// Without the rows that have no key.
    KeyboardShortcutSettings GetSettings() const;
    /// Whether anything was edited that saving would keep.
    bool HasChanges() const { return MakeDefault || GetSettings() != initial; }
    /// Whether saving would change this window alone.
    bool IsWindowOnly() const { return !MakeDefault && GetSettings() != saved; }
    /// About the risky bindings that this edit adds.
    QStringList GetWarnings() const;

    bool CanReset() const;
    void Reset();
    void SortByKey();
    /// `to` is the row's index afterwards.
    void Move(int from, int to);

private:
    const KeyboardShortcutSettings initial;
    const KeyboardShortcutSettings saved;
};

} // namespace Vistaloom
