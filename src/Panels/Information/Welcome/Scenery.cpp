/*
 * Paints a sky with a sun, then four ridges in front of it, and last clears the corners to round
 * them. Each ridge is a curve from Outline, filled down to the bottom edge and crossed by fainter
 * copies of the same curve at lower heights. The order matters: near ridges cover far ones, and
 * the corners must be cut out of everything. The painter is left in clear mode with other settings
 * changed too, so a caller that draws more must save and restore it.
 */
#include "Panels/Information/Welcome/Scenery.h"

#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace Vistaloom {
namespace {

struct Ridge {
    /// As a share of the hills' height.
    double Height;
    /// Where it leaves the plain, as a share of the width.
    double Start;
    // In radians across the whole width: 19 gives about three waves.
    double Frequency;
    double Phase;
};

// From the farthest to the nearest.
constexpr std::array<Ridge, 4> Ridges{{
    {0.66, 0.2, 19, 1.2},
    {0.52, 0.12, 14, 2.3},
    {0.37, 0, 11, 5.9},
    {0.21, -0.3, 8, 0.3},
}};

struct SceneryColors {
    QRgb SkyFar, SkyMiddle, SkyNear, Glow, Sun;
    // In the order of Ridges, so the two are changed together.
    std::array<QRgb, Ridges.size()> Hills;
};

constexpr SceneryColors Dusk{0x141d33, 0x1f3059, 0x54508f,
                             0xff9a6b, 0xffd9a8, {0x6a63a8, 0x414f96, 0x28397a, 0x172554}};
constexpr SceneryColors Day{0xe3f0ff, 0xd3e7fd, 0xc4dcfa, 0xffd9a0, 0xfffaf0, {0x9dbdf0, 0x6fa0e6, 0x3f7fd6, 0x1c5bb4}};

// A QColor made from a QRgb is opaque whatever the alpha byte, so see-through colours need this.
QColor WithAlpha(QRgb rgb, int alpha) {
    return {qRed(rgb), qGreen(rgb), qBlue(rgb), alpha};
}

/// The ridge's outline, at a share of its height.
QPainterPath Outline(const Ridge& ridge, const QSize& size, double hillsHeight, double share) {
    QPainterPath path;
    for (int x = -2; x < size.width() + 4; x += 2) {
        const double along = double(x) / size.width();
        // The climb takes 0.55 of the width: a start of 0.2 is at full height from 0.75 on, and
        // one of -0.3 is already partly up at the left edge.
        const double ramp = std::clamp((along - ridge.Start) / 0.55, 0.0, 1.0);
        // Eases the ramp, so that the slope is level at both ends.
        const double rise = ramp * ramp * (3 - 2 * ramp);
        const double angle = along * ridge.Frequency + ridge.Phase;
        // Stays between 0.74 and 1.26.
        const double swell = 1 + 0.2 * std::sin(angle) + 0.06 * std::sin(2.3 * angle + 1);
        const QPointF point(x, size.height() - hillsHeight * ridge.Height * rise * swell * share);
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

void PaintSky(QPainter& painter, const QSize& size, double hillsHeight, const SceneryColors& colors) {
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setStops({{0, colors.SkyFar}, {0.5, colors.SkyMiddle}, {1, colors.SkyNear}});
    painter.fillRect(QRect(QPoint(), size), sky);

    const QPointF sun(size.width() * 0.85, size.height() - hillsHeight * 0.7);
    QRadialGradient glow(sun, hillsHeight * 1.9);
    glow.setStops({{0, WithAlpha(colors.Glow, 235)},
                   {0.2, WithAlpha(colors.Glow, 140)},
                   {0.55, WithAlpha(colors.Glow, 40)},
                   {1, WithAlpha(colors.Glow, 0)}});
    painter.fillRect(QRect(QPoint(), size), glow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colors.Sun));
    painter.drawEllipse(sun, hillsHeight * 0.19, hillsHeight * 0.19);
}

} // namespace

void PaintScenery(QPainter& painter, const QSize& size, double hillsHeight, bool isDusk) {
    const SceneryColors& colors = isDusk ? Dusk : Day;
    painter.setRenderHint(QPainter::Antialiasing);
    PaintSky(painter, size, hillsHeight, colors);

    for (std::size_t index = 0; index < Ridges.size(); ++index) {
        QPainterPath hill = Outline(Ridges[index], size, hillsHeight, 1);
        hill.lineTo(size.width() + 4, size.height());
        hill.lineTo(-2, size.height());
        painter.fillPath(hill, QColor(colors.Hills[index]));
        // About one thread for every 5 units of height: with hills 200 high, the farthest ridge
        // has 26 and the nearest 8.
        const int threads = qRound(hillsHeight * Ridges[index].Height / 5);
        for (int thread = 0; thread < threads; ++thread) {
            const double share = 1 - double(thread) / threads;
            // They fade towards the plain, where they would run together.
            QLinearGradient light(size.width() * 0.3, 0, size.width() * 0.8, 0);
            light.setStops(
                {{0, WithAlpha(colors.Sun, 0)}, {1, WithAlpha(colors.Sun, qRound(share * (isDusk ? 56 : 96)))}});
            painter.strokePath(Outline(Ridges[index], size, hillsHeight, share), QPen(light, 0.7));
        }
    }

    // The two shapes overlap, and the default odd-even fill leaves only what lies outside the
    // rounded one. Clearing makes that transparent, whatever the brush colour.
    QPainterPath corners;
    corners.addRect(QRect(QPoint(), size).adjusted(-1, -1, 1, 1));
    corners.addRoundedRect(QRect(QPoint(), size), Theme::FlyoutRadius, Theme::FlyoutRadius);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(corners, Qt::black);
}

} // namespace Vistaloom
