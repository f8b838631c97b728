/*
 * Checks the mapping from Qt key events to numeric virtual key codes, and the mapping back. CodeOf
 * builds the event for both tests: one runs a table of keys from several keyboard layouts, the
 * other sends the codes through ToQtKey and back.
 */
#include "Platform/VirtualKey.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

// The event's native key and modifiers stay 0, so the result can rest only on the Qt key, the
// modifiers and the scan code.
int CodeOf(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0) {
    return static_cast<int>(ToVirtualKey(QKeyEvent(QEvent::KeyPress, key, modifiers, scanCode, 0, 0)));
}

TEST(VirtualKey, NamesTheKeyAndNotTheCharacter) {
    // Key_Equal is 187 at scan code 21 but 48 at 19, so the key's position decides, not its
    // character.
    const std::tuple<const char*, int, Qt::KeyboardModifiers, quint32, int> cases[] = {
        {"down", Qt::Key_Down, {}, 116, 40},
        {"F24", Qt::Key_F24, {}, 0, 135},
        {"US Shift+1", Qt::Key_Exclam, Qt::ShiftModifier, 10, 49},
        {"US =", Qt::Key_Equal, {}, 21, 187},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, 79, 103},
        {"keypad 7 without Num Lock", Qt::Key_Home, Qt::KeypadModifier, 79, 36},
        {"German keypad comma", Qt::Key_Comma, Qt::KeypadModifier, 91, 110},
        {"German Z", Qt::Key_Z, {}, 29, 90},
        {"German Shift+0", Qt::Key_Equal, Qt::ShiftModifier, 19, 48},
        {"German Shift+plus", Qt::Key_Asterisk, Qt::ShiftModifier, 35, 187},
        {"German Shift+comma", Qt::Key_Semicolon, Qt::ShiftModifier, 59, 188},
        {"French 2", Qt::Key_Eacute, {}, 11, 50},
        {"Russian C", 0x421, Qt::ControlModifier, 54, 67},
        {"unknown", Qt::Key_Calculator, {}, 148, 0},
    };
    for (const auto& [name, key, modifiers, scanCode, expected] : cases)
        EXPECT_EQ(CodeOf(key, modifiers, scanCode), expected) << name;
}

TEST(VirtualKey, EveryQtKeyLeadsBackToItsCode) {
    for (int code = 0; code < 256; ++code) {
        const QKeyCombination key = ToQtKey(static_cast<VirtualKey>(code));
        // Codes without a Qt key are skipped. The modifiers go back too, as Qt tells keypad digits
        // from the others by modifier.
        if (key.key() != Qt::Key_unknown)
            EXPECT_EQ(CodeOf(key.key(), key.keyboardModifiers()), code);
    }
}

} // namespace
} // namespace Vistaloom
