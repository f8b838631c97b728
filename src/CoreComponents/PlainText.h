// Measuring and drawing plain text that wraps at words, and inside a word that is longer than a line.
#pragma once

#include "Theme/TextLine.h"

#include <QString>
#include <Qt>

class QFont;
class QPainter;
class QRect;
class QSize;

namespace Vistaloom {

QSize MeasureWrappedText(const QString& text, const QFont& font, int width);
/// Draws the text in its own direction, as PaintTextLine does, wrapped to the area's width.
void PaintWrappedText(QPainter& painter, const QRect& area, const QString& text, Qt::Alignment alignment);

/// A name set into a sentence or a row of other texts, where it keeps its own direction and leaves theirs alone.
QString Isolated(const QString& text);

/// A path to set into a text that wraps, with its last name kept whole: the name's spaces do not break, and neither
/// does the slash before it, so that the name reads in one piece. The folders break only between one another.
QString WithWholeName(const QString& path);

/// Qt's buttons take "&" for a mnemonic. These turn plain text into a button's text, and back.
QString EscapeAmpersands(QString text);
QString UnescapeAmpersands(QString text);

/// Qt guesses whether a tool tip is markup. This makes one that shows the text as it is, wrapped.
QString PlainToolTip(const QString& text);

} // namespace Vistaloom
