#include "Platform/VirtualKey.h"

#include <QKeyEvent>

#include <span>
#include <string_view>

namespace Vistaloom {
namespace {

using enum VirtualKey;

/// `Count` consecutive keys with consecutive codes.
struct KeyRange {
    Qt::Key Key;
    VirtualKey Code;
    int Count = 1;
};

// Where several keys give one code, the first is the one that stands for it.
// clang-format off
constexpr KeyRange MainKeys[] = {
    {Qt::Key_A, A, 26}, {Qt::Key_0, Number0, 10}, {Qt::Key_F1, F1, 24},
    {Qt::Key_Left, Left, 4}, {Qt::Key_PageUp, PageUp, 2}, {Qt::Key_Home, Home}, {Qt::Key_End, End},
    {Qt::Key_Backspace, Back}, {Qt::Key_Tab, Tab}, {Qt::Key_Backtab, Tab}, {Qt::Key_Clear, Clear},
    {Qt::Key_Return, Enter}, {Qt::Key_Enter, Enter}, {Qt::Key_Escape, Escape}, {Qt::Key_Space, Space},
    {Qt::Key_Insert, Insert}, {Qt::Key_Delete, Delete}, {Qt::Key_Print, Snapshot}, {Qt::Key_Pause, Pause},
    {Qt::Key_Help, Help}, {Qt::Key_Menu, Application},
    {Qt::Key_Shift, Shift}, {Qt::Key_Control, Control}, {Qt::Key_Alt, Menu}, {Qt::Key_AltGr, RightMenu},
    {Qt::Key_Meta, LeftMeta}, {Qt::Key_Super_L, LeftMeta, 2},
    {Qt::Key_CapsLock, CapitalLock}, {Qt::Key_NumLock, NumberKeyLock}, {Qt::Key_ScrollLock, Scroll},
    {Qt::Key_Back, GoBack}, {Qt::Key_Forward, GoForward}, {Qt::Key_Refresh, Refresh}, {Qt::Key_Reload, Refresh},
    {Qt::Key_Stop, Stop}, {Qt::Key_Search, Search}, {Qt::Key_Favorites, Favorites}, {Qt::Key_HomePage, GoHome},
    {Qt::Key_VolumeMute, VolumeMute}, {Qt::Key_VolumeDown, VolumeDown}, {Qt::Key_VolumeUp, VolumeUp},
    {Qt::Key_MediaNext, MediaNext}, {Qt::Key_MediaPrevious, MediaPrevious}, {Qt::Key_MediaStop, MediaStop},
    {Qt::Key_MediaTogglePlayPause, MediaPlayPause}, {Qt::Key_MediaPlay, MediaPlayPause},
    {Qt::Key_MediaPause, MediaPlayPause},
    // Each punctuation key, and what shares it on a US keyboard.
    {Qt::Key_Plus, Plus}, {Qt::Key_Equal, Plus}, {Qt::Key_Minus, Minus}, {Qt::Key_Underscore, Minus},
    {Qt::Key_Comma, Comma}, {Qt::Key_Less, Comma}, {Qt::Key_Period, Period}, {Qt::Key_Greater, Period},
    {Qt::Key_Semicolon, Semicolon}, {Qt::Key_Colon, Semicolon}, {Qt::Key_Slash, Slash}, {Qt::Key_Question, Slash},
    {Qt::Key_QuoteLeft, Backquote}, {Qt::Key_AsciiTilde, Backquote}, {Qt::Key_Apostrophe, Quote},
    {Qt::Key_QuoteDbl, Quote}, {Qt::Key_BracketLeft, OpenBracket, 3}, {Qt::Key_BraceLeft, OpenBracket, 3},
    {Qt::Key_Exclam, Number1}, {Qt::Key_At, Number2}, {Qt::Key_NumberSign, Number3, 3}, {Qt::Key_AsciiCircum, Number6},
    {Qt::Key_Ampersand, Number7}, {Qt::Key_Asterisk, Number8}, {Qt::Key_ParenLeft, Number9},
    {Qt::Key_ParenRight, Number0},
};

constexpr KeyRange KeypadKeys[] = {
    {Qt::Key_0, NumberPad0, 10}, {Qt::Key_Asterisk, Multiply}, {Qt::Key_Plus, Add}, {Qt::Key_Comma, Separator},
    {Qt::Key_Minus, Subtract}, {Qt::Key_Period, Decimal}, {Qt::Key_Slash, Divide},
};
// clang-format on

// Scan codes name places on the keyboard, and are the same on X11 and Wayland.
constexpr quint32 FirstDigitPlace = 10;
constexpr quint32 LastDigitPlace = 19;
constexpr quint32 CommaPlace = 59;
constexpr quint32 PeriodPlace = 60;
constexpr quint32 KeypadDecimalPlace = 91;
/// What a US keyboard has at each place from the first digit on; a space where that is not a character.
constexpr std::string_view UsLayout = "1234567890-=  QWERTYUIOP[]  ASDFGHJKL;'` \\ZXCVBNM,./";

VirtualKey Find(std::span<const KeyRange> ranges, int key) {
    for (const KeyRange& range : ranges)
        if (key >= range.Key && key < range.Key + range.Count)
            return static_cast<VirtualKey>(static_cast<int>(range.Code) + key - range.Key);
    return None;
}

Qt::Key Find(std::span<const KeyRange> ranges, VirtualKey code) {
    for (const KeyRange& range : ranges)
        if (const int index = static_cast<int>(code) - static_cast<int>(range.Code); index >= 0 && index < range.Count)
            return static_cast<Qt::Key>(range.Key + index);
    return Qt::Key_unknown;
}

VirtualKey AtPlace(quint32 place) {
    if (place < FirstDigitPlace || place - FirstDigitPlace >= UsLayout.size())
        return None;
    const char key = UsLayout[place - FirstDigitPlace];
    return key == ' ' ? None : Find(MainKeys, key);
}

} // namespace

VirtualKey ToVirtualKey(const QKeyEvent& event) {
    const int key = event.key();
    const quint32 place = event.nativeScanCode();
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        // With Num Lock off the keypad gives Home, Left and so on, which are in the main table.
        if (const VirtualKey code = Find(KeypadKeys, key); code != None)
            return place == KeypadDecimalPlace ? Decimal : code;
    }

    // Qt tells only the character typed, which for punctuation depends on Shift and on the layout.
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde && !QChar::isLetterOrNumber(static_cast<char32_t>(key))) {
        if (place >= FirstDigitPlace && place <= LastDigitPlace)
            return AtPlace(place);
        if (event.modifiers().testFlag(Qt::ShiftModifier) && (place == CommaPlace || place == PeriodPlace))
            return AtPlace(place);
        if (key == Qt::Key_Asterisk && place != 0) // Shift and plus, on most European keyboards
            return Plus;
    }
    const VirtualKey code = Find(MainKeys, key);
    return code != None ? code : AtPlace(place);
}

QKeyCombination ToQtKey(VirtualKey key) {
    if (const Qt::Key keypadKey = Find(KeypadKeys, key); keypadKey != Qt::Key_unknown)
        return QKeyCombination(Qt::KeypadModifier, keypadKey);
    return Find(MainKeys, key);
}

} // namespace Vistaloom
