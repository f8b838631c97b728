/*
 * Turns the SVG text of the icon table into images, tints them and hands them out as pixmaps or as
 * a QIcon. PaintIcon and the icon engine both end in IconPixmap, which renders and tints only when
 * the pixmap cache has no match. The engine chooses its colour while painting, from the palette of
 * the widget painted on, so one QIcon can serve several themes. The program's icon takes neither
 * tint nor cache.
 */
#include "Theme/Icon.h"

#include "Theme/IconTable.h"
#include "Theme/ProgramIcon.h"
#include "Theme/Theme.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Vistaloom {
namespace {

QString NameOf(Icon icon) {
    return QString::fromLatin1(icon.Name.data(), std::ssize(icon.Name));
}

/// In the colours of its SVG text.
QImage Render(Icon icon, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto table = IconTable();
    // A binary search, which relies on the table's order by name. It may stop at the next greater
    // name, hence the comparison below; a name that is not found leaves the image transparent.
    const auto source = std::ranges::lower_bound(table, icon.Name, {}, &IconSource::Name);
    if (image.isNull() || source == table.end() || source->Name != icon.Name)
        return image;

    QPainter painter(&image);
    QSvgRenderer(QByteArray(source->Svg.data(), std::ssize(source->Svg))).render(&painter);
    painter.end();
    return image;
}

QImage Tinted(QImage image, const QColor& color) {
    if (image.isNull())
        return image;
    QPainter painter(&image);
    // SourceIn replaces the colour but keeps the coverage: a half-transparent edge pixel becomes
    // the tint at half its alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return image;
}

class TintedIconEngine final : public QIconEngine {
public:
    explicit TintedIconEngine(Icon icon) : icon(icon) {}

    QIconEngine* clone() const override { return new TintedIconEngine(icon); }
    QString iconName() override { return NameOf(icon); }

    void paint(QPainter* painter, const QRect& area, QIcon::Mode mode, QIcon::State) override {
        const auto* widget = dynamic_cast<const QWidget*>(painter->device());
        const QColor color = Tint(widget ? widget->palette() : QPalette(), mode);
        PaintIcon(*painter, icon, area, color, std::min(area.width(), area.height()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return IconPixmap(icon, std::min(size.width(), size.height()), Tint(QPalette(), mode), 1);
    }

private:
    static QColor Tint(const QPalette& palette, QIcon::Mode mode) {
        const ThemeColors& colors = Theme::Colors(palette);
        return mode == QIcon::Disabled ? colors.DisabledText : colors.Text;
    }

    Icon icon;
};

} // namespace

QPixmap IconPixmap(Icon icon, int size, const QColor& color, double devicePixelRatio) {
    // Whatever changes the pixels must be part of the key, or a new colour or ratio would get an
    // old pixmap.
    const QString key =
        QStringLiteral("icon/%1/%2/%3/%4").arg(NameOf(icon)).arg(size).arg(devicePixelRatio).arg(color.rgba());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap =
            QPixmap::fromImage(Tinted(Render(icon, static_cast<int>(std::nearbyint(size * devicePixelRatio))), color));
        // Without the ratio, a size of 16 rendered at 32 pixels for a ratio of 2 would be drawn
        // twice as large.
        pixmap.setDevicePixelRatio(devicePixelRatio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

void PaintIcon(QPainter& painter, Icon icon, const QRect& area, const QColor& color, int size) {
    if (!icon)
        return;
    if (size == 0)
        size = Theme::Scaled(Theme::IconSize);
    // Whole-number division: a 16 pixel icon in an area 21 wide gets 2 pixels on its left and 3 on
    // its right.
    const QPoint origin = area.topLeft() + QPoint((area.width() - size) / 2, (area.height() - size) / 2);
    painter.drawPixmap(origin, IconPixmap(icon, size, color, painter.device()->devicePixelRatioF()));
}

QIcon ToQIcon(Icon icon) {
    return icon ? QIcon(new TintedIconEngine(icon)) : QIcon();
}

QIcon CreateProgramIcon() {
    QIcon icon;
    for (const int pixels : {16, 32, 48, 128})
        icon.addPixmap(QPixmap::fromImage(Render("vistaloom"_icon, pixels)));
    return icon;
}

} // namespace Vistaloom
