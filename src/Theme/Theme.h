// The look of the program: colours, fonts and measures. Widgets take them from here and set none of their own.
// Interface thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>

class QPalette;
class QWidget;

namespace Vistaloom {

struct ThemeColors {
    QColor Panel; // Bars and panels.
    QColor Card;  // Cards, flyouts and dialogs.
    QColor Field; // Text boxes and buttons.
    QColor Line;
    QColor FieldBorder;
    QColor Text;
    QColor QuietText;
    QColor DisabledText;
    QColor Accent;
    QColor OnAccent; // Text that lies on the accent colour.
    QColor Error;
    QColor Hover;   // Translucent: laid over whatever is hovered.
    QColor Pressed; // Likewise.
    QColor Shadow;
    QColor Backdrop; // Darkens the window behind a dialog.
};

enum class TextRole {
    Body,
    Quiet, // Units, notes and shortcuts.
    Small, // Small print.
    Error,
    Heading, // Of a card.
    Section, // Of a run of cards.
    Title,   // Of a panel or a dialog.
    BarLabel,
    Code,
    Readout, // A number that changes as the user works, such as a time or a zoom: its figures keep their width.
};

namespace Theme {

inline constexpr int Spacing = 8;
inline constexpr int PanelMargin = 16;
inline constexpr int CardMargin = 12;
inline constexpr int IconSize = 16;
inline constexpr int ControlRadius = 4;
inline constexpr int CardRadius = 6;
inline constexpr int FlyoutRadius = 8;
/// The room that a check box or a radio button keeps before, above and below its mark for its focus ring. The gap
/// between the mark and the text holds the ring's right side.
inline constexpr QMargins ToggleRingRoom(3, 3, 0, 3);

/// Gives the application its style, its font and the dark palette. Later calls do nothing.
void Install();

/// Makes a window (or any widget) and all that it contains dark or light.
void Apply(QWidget& window, bool isDark);

bool IsDark(const QPalette& palette);
const ThemeColors& Colors(bool isDark);
const ThemeColors& Colors(const QPalette& palette);
const ThemeColors& Colors(const QWidget& widget);

QFont Font(TextRole role);

/// How much larger than usual the desktop wants its text, from 1 to 2.5.
double SystemTextScale();
double TextScale();
/// Resizes the text and the controls of every window.
void SetTextScale(double scale);
/// A length that grows with the text.
int Scaled(int length);
int ControlHeight();

/// Whether the widget has the focus and the user is steering by keyboard.
bool HasVisibleFocus(const QWidget& widget);
/// Enter presses no button inside `area`, as in a long job's dialog, where an Enter meant for what came before it would
/// stop the job; Space and clicks still do.
void SetButtonsTakeNoEnter(QWidget& area);
bool ButtonsTakeNoEnter(const QWidget& widget);
/// Drops a hover that the widget keeps though the pointer is no longer over it, as one that was moved or shown under a
/// resting pointer does until the pointer moves.
void ForgetPointerIfGone(QWidget& widget);

} // namespace Theme
} // namespace Vistaloom
