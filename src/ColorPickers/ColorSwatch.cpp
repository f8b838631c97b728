/*
 * Draws a colour as an outlined, rounded box, either as a fixed square widget or through the
 * static Paint on any painter. SetColor stores the value and asks for a repaint, in which
 * paintEvent hands it to Paint.
 */
#include "ColorPickers/ColorSwatch.h"

#include "Theme/Checkerboard.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorSwatch::SetColor(Color value) {
    if (std::exchange(color, value) != value)
        update();
}

QSize ColorSwatch::sizeHint() const {
    return {Theme::ControlHeight(), Theme::ControlHeight()};
}

void ColorSwatch::Paint(QPainter& painter, const QRect& area, Color color) {
    // The checkerboard has to be laid down first, since the translucent fill of PaintBox goes over
    // it.
    if (color.A < 255) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CheckerboardBackgroundBrush(Qt::white, painter.device()->devicePixelRatioF()));
        painter.drawRoundedRect(area, Theme::ControlRadius, Theme::ControlRadius);
    }
    constexpr QColor outline(128, 128, 128, 128); // Shows around any colour, in either theme.
    PaintBox(painter, area, Theme::ControlRadius, QColor::fromRgba(color.ToArgb()), outline);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, rect(), color);
}

} // namespace Vistaloom
