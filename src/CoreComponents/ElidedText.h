// Text shortened to a width, as every control that shortens a name does it. Interface thread.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace Vistaloom {

/// As QFontMetrics::elidedText, but the ellipsis never meets a full stop, where the two read as four dots
/// ("Pana….jpg"). The part after it takes the character before the stop, and the part before gives up the room; where
/// there is none to give, the stop is left out.
QString ElidedText(const QFontMetrics& metrics, const QString& text, Qt::TextElideMode mode, int width);

} // namespace Vistaloom
