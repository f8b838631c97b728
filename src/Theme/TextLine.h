// Drawing and measuring a line of text, with every emoji of several characters whole. Every control that draws a name
// or the user's text in a line draws it here, the style's buttons, drop-down lists and check boxes too. Interface
// thread only.
#pragma once

#include <QString>
#include <Qt>

class QFont;
class QPainter;
class QRect;

namespace Vistaloom {

/// The direction in which a paragraph of `text` reads: that of its first letter that has one, as a text box takes it.
Qt::LayoutDirection DirectionOf(const QString& text);
/// Draws one line of text in its own direction, so that a right-to-left name reads as it does in a text box (the
/// ".jpg" of a Hebrew name at its left), at the place that `flags` give it whatever its direction. An emoji of several
/// characters is drawn whole from the colour emoji font (`Theme::EmojiSequences`). With Qt::TextShowMnemonic or
/// Qt::TextHideMnemonic, "&&" is drawn as "&" and a lone "&" is left out, as a button's text takes them.
void PaintTextLine(QPainter& painter, const QRect& area, int flags, const QString& text);
/// The width that PaintTextLine gives one line of `text` in `font`, which QFontMetrics overstates where an emoji of
/// several characters is drawn whole. Takes mnemonics as PaintTextLine does with `flags`.
int TextLineWidth(const QFont& font, const QString& text, int flags = 0);
/// As QFontMetrics::elidedText, to the width that PaintTextLine gives the text: a line with pictures of a colour font
/// (emoji) is shortened between its characters as they are drawn, each picture whole, and measured without laying out
/// the pictures again, which their font decodes at every layout.
QString ElidedTextLine(const QFont& font, const QString& text, Qt::TextElideMode mode, int width);

} // namespace Vistaloom
