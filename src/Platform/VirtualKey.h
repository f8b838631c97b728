// The key codes that shortcuts are stored with, and the way from Qt's key events to them.
#pragma once

#include <Qt>

class QKeyEvent;

namespace Vistaloom {

/// The numbers are stored in files. The ranges Number0-9, A-Z, NumberPad0-9 and F1-F24 are contiguous.
// clang-format off
enum class VirtualKey : int {
    None = 0, Back = 8, Tab = 9, Clear = 12, Enter = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
    CapitalLock = 20, Escape = 27, Space = 32, PageUp, PageDown, End, Home, Left, Up, Right, Down,
    Snapshot = 44, Insert, Delete, Help,
    Number0 = 48, Number1, Number2, Number3, Number4, Number5, Number6, Number7, Number8, Number9,
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LeftMeta = 91, RightMeta, Application,
    NumberPad0 = 96, NumberPad1, NumberPad2, NumberPad3, NumberPad4, NumberPad5, NumberPad6, NumberPad7, NumberPad8,
    NumberPad9, Multiply, Add, Separator, Subtract, Decimal, Divide,
    F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    NumberKeyLock = 144, Scroll,
    LeftShift = 160, RightShift, LeftControl, RightControl, LeftMenu, RightMenu,
    GoBack = 166, GoForward, Refresh, Stop, Search, Favorites, GoHome,
    VolumeMute = 173, VolumeDown, VolumeUp, MediaNext, MediaPrevious, MediaStop, MediaPlayPause,
    Semicolon = 186, Plus, Comma, Minus, Period, Slash, Backquote,
    OpenBracket = 219, Backslash, CloseBracket, Quote,
};
// clang-format on

/// The key that was pressed, not the character that it types: Shift+1 is Number1, the keypad has codes of its own,
/// and on a layout without Latin letters a key counts as the letter at its place. None for any other key.
VirtualKey ToVirtualKey(const QKeyEvent& event);

/// A Qt key, with the keypad modifier where needed, that gives this code; Qt::Key_unknown when there is none.
QKeyCombination ToQtKey(VirtualKey key);

} // namespace Vistaloom
