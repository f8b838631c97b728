#include "Printing/PrintPage.h"

#include "Platform/GeometryQt.h"

#include <QPainter>

namespace Vistaloom {

namespace {

QColor ToQColor(Color color, bool grey) {
    QColor result = QColor::fromRgba(color.ToArgb());
    if (grey) {
        const int level = qGray(result.rgb());
        result.setRgb(level, level, level, result.alpha());
    }
    return result;
}

QImage ToGrey(const QImage& pixels) {
    if (!pixels.hasAlphaChannel())
        return pixels.convertToFormat(QImage::Format_Grayscale8);
    QImage result = pixels.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int level = qGray(row[x]);
            row[x] = qRgba(level, level, level, qAlpha(row[x]));
        }
    }
    return result;
}

} // namespace

void PaintPrintPage(QPainter& painter, const CustomPrintPage& page, bool grey) {
    const QRectF content(0, 0, page.ContentSize.Width, page.ContentSize.Height);
    if (content.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.translate(page.Margin.Left, page.Margin.Top);
    painter.setClipRect(content, Qt::IntersectClip);
    for (const auto& image : page.Images) {
        const QRectF box(0, 0, image.Box.Width, image.Box.Height);
        if (box.isEmpty())
            continue;
        painter.save();
        painter.translate(image.Box.X, image.Box.Y);
        painter.setClipRect(box, Qt::IntersectClip);
        if (image.Background)
            painter.fillRect(box, ToQColor(*image.Background, grey));
        if (image.Clip)
            painter.setClipRect(ToQt(*image.Clip), Qt::IntersectClip);
        if (image.Pixels && !image.Pixels->isNull() && image.Data) {
            const Size source = image.Data->JobImage.ImageSize;
            const QImage& pixels = *image.Pixels;
            // The transform places source pixels; the pixels held may be fewer.
            const QTransform toSource =
                QTransform::fromScale(double{source.Width} / pixels.width(), double{source.Height} / pixels.height());
            painter.setTransform(toSource * image.Transform * painter.transform());
            painter.drawImage(QPointF(), grey ? ToGrey(pixels) : pixels);
        }
        painter.restore();
    }
    painter.restore();
}

} // namespace Vistaloom
