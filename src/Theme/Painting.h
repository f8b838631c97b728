// The few shapes that the style and the controls are made of. Interface thread only.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace Vistaloom {

struct ThemeColors;

/// A rounded box with a crisp one-pixel border inside `rect`. Either colour may be transparent.
void PaintBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
              const QColor& border = Qt::transparent);

/// The mark of the keyboard focus, inside `rect`.
void PaintFocusRing(QPainter& painter, const QRectF& rect, double radius, const ThemeColors& colors);
/// The mark of the keyboard focus of a check box or a radio button: an accent ring around its box `mark`, in the room
/// that it keeps around it, so that it shows whether the box is filled with the accent or not.
void PaintToggleFocusRing(QPainter& painter, const QRectF& mark, bool isRound, const ThemeColors& colors);

/// How far the shadow of a floating card reaches beyond it.
inline constexpr int FloatingShadowReach = 28;

/// The surface of a flyout or a dialog, and its soft shadow around `rect`.
void PaintFloatingCard(QPainter& painter, const QRect& rect, const ThemeColors& colors);

} // namespace Vistaloom
