// Emoji of several characters, given whole to the desktop's colour emoji font. Interface thread only.
#pragma once

#include <QList>
#include <QTextLayout>

#include <optional>

class QFont;
class QLineEdit;
class QRawFont;

namespace Vistaloom::Theme {

/// The desktop's colour emoji font at the size of `font`, standing in for no other font; none without one.
std::optional<QFont> ColorEmojiFont(const QFont& font);

/// Whether the font draws its glyphs in colour, as an emoji font does.
bool IsColorFont(const QRawFont& font);

/// A stretch of text that a colour emoji font may draw as one picture: a symbol with what it takes after it (its
/// presentation selector, a skin tone, a keycap's frame, the pictures that joiners join to it), a flag of two regional
/// indicators, or a keycap.
struct EmojiCluster {
    int Start = 0;
    int Length = 0;
    /// Of several characters that Qt would take apart, as a flag of a white flag and a rainbow.
    bool IsSequence = false;
};
/// Each such stretch of `text`, in order. Whether one is a picture depends on the fonts: "♥" alone is text.
QList<EmojiCluster> EmojiClusters(const QString& text);

/// The stretches of `text` that are emoji made of several characters (a flag of a white flag and a rainbow, a runner
/// with a gender sign, a keycap, a heart asked for in colour), each as a format of the colour emoji font, for a
/// `QTextLayout` to draw them whole, as the desktop does. Qt 6.4 takes a font for each character apart, and so would
/// draw the white flag, its presentation selector and the rainbow from different fonts, side by side. Empty where
/// there are none, or no colour emoji font.
QList<QTextLayout::FormatRange> EmojiSequences(const QString& text, const QFont& font);

/// Keeps each emoji of several characters of the box's text whole, as it is typed and whenever the text or the font
/// changes, as `EmojiSequences` does for a layout. The style does this for every text box.
void JoinEmojiIn(QLineEdit& box);

/// `text` as rich text, escaped, with each emoji of several characters in a span of the colour emoji font, for a tool
/// tip, which Qt draws from rich text. The span leaves out the presentation selectors, which the font draws none of:
/// rich text cannot keep Qt from taking another font for them, which would part the emoji there.
QString EmojiMarkup(const QString& text);

} // namespace Vistaloom::Theme
