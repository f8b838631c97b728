// The keys that a shortcut may use. From any thread.
#pragma once

#include "Platform/VirtualKey.h"

#include <QString>

#include <span>

namespace Vistaloom {

/// The classes of keys that the settings can switch off.
enum class CustomKeyType { Typing, Navigation, Delete, Function, Control, Shift, Alt, Unknown };

struct CustomKeyboardShortcutKnownKey {
    VirtualKey KeyCode = VirtualKey::None;
    CustomKeyType KeyType = CustomKeyType::Unknown;
    QString Name;
};

namespace CustomKeyboardShortcutKnownKeys {

/// In the order of their codes.
std::span<const CustomKeyboardShortcutKnownKey> KnownKeysList();
/// Null for any other key.
const CustomKeyboardShortcutKnownKey* GetCustomKeyboardShortcutKnownKey(VirtualKey key);
/// Tab, Enter and the modifiers can never be bound.
bool IsForbiddenKeyboardShortcutKey(VirtualKey key);

} // namespace CustomKeyboardShortcutKnownKeys

} // namespace Vistaloom
