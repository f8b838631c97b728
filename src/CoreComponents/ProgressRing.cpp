/*
 * Draws a faint full ring and over it an arc a third of a turn long, placed by the time elapsed
 * since construction. The timer, which runs from show to hide, only asks for repaints, so a late
 * frame does not slow the turning.
 */
#include "CoreComponents/ProgressRing.h"

#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {

ProgressRing::ProgressRing(int diameter, QWidget* parent) : QWidget(parent) {
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("Working"));
    clock.start();
}

void ProgressRing::showEvent(QShowEvent*) {
    frames.start(25, this);
}

void ProgressRing::hideEvent(QHideEvent*) {
    frames.stop();
}

void ProgressRing::timerEvent(QTimerEvent*) {
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    constexpr int fullTurn = 360 * 16;
    constexpr int millisecondsPerTurn = 1000;
    const double thickness = std::max(2.0, width() / 10.0);
    // The pen is centred on the ellipse's edge, so the inset keeps its outer half within the
    // widget.
    const QRectF ring = QRectF(rect()).adjusted(thickness, thickness, -thickness, -thickness);
    const ThemeColors& colors = Theme::Colors(*this);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.Pressed, thickness));
    painter.drawEllipse(ring);
    painter.setPen(QPen(colors.Accent, thickness, Qt::SolidLine, Qt::RoundCap));
    const auto phase = static_cast<int>(clock.elapsed() % millisecondsPerTurn);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negative start turns the
    // arc clockwise: at 250 ms it is -5760 * 250 / 1000 = -1440, a quarter turn.
    painter.drawArc(ring, -fullTurn * phase / millisecondsPerTurn, fullTurn / 3);
}

} // namespace Vistaloom
