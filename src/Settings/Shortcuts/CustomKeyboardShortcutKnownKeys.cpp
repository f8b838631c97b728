/*
 * Lists the keys that can be named to the user and decides which keys may not be used as
 * shortcuts. The list is built once, on first use, and the lookup by key searches that same list.
 * The forbidden keys are a separate, fixed set: a key missing from the list is not forbidden for
 * that reason.
 */
#include "Settings/Shortcuts/CustomKeyboardShortcutKnownKeys.h"

#include <algorithm>
#include <vector>

namespace Vistaloom::CustomKeyboardShortcutKnownKeys {

namespace {

std::vector<CustomKeyboardShortcutKnownKey> ListKeys() {
    using enum CustomKeyType;
    std::vector<CustomKeyboardShortcutKnownKey> keys;
    // Each call adds keys with consecutive codes.
    const auto addNamed = [&](VirtualKey first, CustomKeyType type, std::initializer_list<const char*> names) {
        // Names are matched to codes by position alone: in the PageUp call, "End" gets the code of
        // PageUp plus 2. A name left out would shift those behind it, and a gap in the codes needs
        // a new call.
        int code = static_cast<int>(first);
        for (const char* name : names)
            keys.push_back({static_cast<VirtualKey>(code++), type, QString::fromLatin1(name)});
    };
    // nameOf receives the offset from first, starting at 0, which is why the F keys add 1 to get
    // "F1".
    const auto addCounted = [&](VirtualKey first, int count, CustomKeyType type, auto nameOf) {
        for (int i = 0; i < count; ++i)
            keys.push_back({static_cast<VirtualKey>(static_cast<int>(first) + i), type, nameOf(i)});
    };

    addNamed(VirtualKey::Back, Typing, {"Backspace"});
    addNamed(VirtualKey::Escape, Control, {"Escape"});
    addNamed(VirtualKey::Space, Typing, {"Space"});
    addNamed(VirtualKey::PageUp, Navigation, {"Page up", "Page down", "End", "Home", "Left", "Up", "Right", "Down"});
    addNamed(VirtualKey::Insert, Control, {"Insert"});
    addNamed(VirtualKey::Delete, Delete, {"Delete"});
    addCounted(VirtualKey::Number0, 10, Typing, [](int i) { return QString::number(i); });
    addCounted(VirtualKey::A, 26, Typing, [](int i) { return QString(QChar(u'A' + i)); });
    addCounted(VirtualKey::NumberPad0, 10, Typing, [](int i) { return QStringLiteral("Numpad %1").arg(i); });
    addNamed(
        VirtualKey::Multiply, Typing,
        {"Numpad multiply", "Numpad add", "Numpad separator", "Numpad subtract", "Numpad decimal", "Numpad divide"});
    addCounted(VirtualKey::F1, 24, Function, [](int i) { return QStringLiteral("F%1").arg(i + 1); });
    addNamed(VirtualKey::GoBack, Control,
             {"Browser back", "Browser forward", "Browser refresh", "Browser stop", "Browser search",
              "Browser favorites", "Browser home"});
    addNamed(VirtualKey::MediaNext, Control, {"Media next", "Media previous"});
    addNamed(VirtualKey::MediaPlayPause, Control, {"Media play/pause"});
    addNamed(VirtualKey::Plus, Typing, {"Plus", "Comma", "Minus", "Period"});
    return keys;
}

} // namespace

std::span<const CustomKeyboardShortcutKnownKey> KnownKeysList() {
    // Initialized once, even if several threads arrive together, and never changed afterwards, so
    // spans and pointers into it stay valid.
    static const auto keys = ListKeys();
    return keys;
}

const CustomKeyboardShortcutKnownKey* GetCustomKeyboardShortcutKnownKey(VirtualKey key) {
    const auto keys = KnownKeysList();
    // A linear search; a key that is not listed gives null, which callers must expect.
    const auto found = std::ranges::find(keys, key, &CustomKeyboardShortcutKnownKey::KeyCode);
    return found == keys.end() ? nullptr : &*found;
}

bool IsForbiddenKeyboardShortcutKey(VirtualKey key) {
    using enum VirtualKey;
    // Shift, Control and Menu appear both in general and in left and right forms, so a modifier is
    // caught whichever code is reported.
    constexpr std::array forbidden{Tab,         Enter,        Shift,    Control,   Menu,     LeftShift, RightShift,
                                   LeftControl, RightControl, LeftMenu, RightMenu, LeftMeta, RightMeta};
    return std::ranges::find(forbidden, key) != forbidden.end();
}

} // namespace Vistaloom::CustomKeyboardShortcutKnownKeys
