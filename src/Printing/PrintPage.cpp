#include "Printing/PrintPage.h"

#include "Platform/GeometryQt.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>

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

/// Whether a picture must keep every pixel in a PDF: one with transparency, one of few colours (a palette's), or line
/// art and screenshots, whose long runs of one colour JPEG would blur at their edges. A photograph has none of these,
/// and JPEG stores it in a tenth of the room without a difference that shows. A grey photograph has no more than 256
/// colours, as a palette has, so grey pictures count as few colours only with a few levels, as a scan of text has.
/// Only 32-bit pixels are looked at.
bool NeedsLosslessEncoding(const QImage& pixels) {
    if (pixels.depth() != 32 || pixels.isNull())
        return true;
    const int width = pixels.width(), height = pixels.height();
    // Transparency anywhere counts, so every row is looked at; the loop has no branch, so that it runs wide.
    if (pixels.hasAlphaChannel())
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            QRgb opaque = 0xFFFFFFFFU;
            for (int x = 0; x < width; ++x)
                opaque &= row[x];
            if (qAlpha(opaque) != 255)
                return true;
        }
    // Colours and runs show as well in every fourth row.
    constexpr int rowStep = 4;
    constexpr std::size_t paletteSize = 256;
    constexpr std::size_t greyLevels = 16;
    std::unordered_set<QRgb> colours;
    bool isGrey = true;
    std::uint64_t repeats = 0, seen = 0;
    for (int y = 0; y < height; y += rowStep) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < width && colours.size() <= paletteSize; ++x)
            colours.insert(row[x] | 0xFF000000U);
        for (int x = 0; x < width && isGrey; ++x)
            isGrey = qRed(row[x]) == qGreen(row[x]) && qGreen(row[x]) == qBlue(row[x]);
        for (int x = 1; x < width; ++x)
            repeats += ((row[x] ^ row[x - 1]) & 0xFFFFFFU) == 0;
        seen += static_cast<std::uint64_t>(width);
    }
    return colours.size() <= (isGrey ? greyLevels : paletteSize) || repeats * 2 > seen;
}

/// The pixels as they go to the page, with whether they must go without loss. Opaque premultiplied pixels are shown as
/// RGB without a copy, so that a JPEG needs no soft mask beside it.
struct PreparedPixels {
    QImage Pixels;
    bool IsLossless = true;
    /// What a view in `Pixels` looks at.
    QImage Source;
};

PreparedPixels Prepare(const QImage& pixels, bool grey, bool isPdf) {
    const bool isLossless = !isPdf || NeedsLosslessEncoding(pixels);
    if (grey)
        return {ToGrey(pixels), isLossless};
    if (isLossless)
        return {pixels, true};
    if (pixels.format() == QImage::Format_ARGB32_Premultiplied || pixels.format() == QImage::Format_ARGB32)
        return {
            QImage(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), QImage::Format_RGB32),
            false, pixels};
    return {pixels, false};
}

/// The pixels that the painter's clip lets through, in the image's own coordinates, whole pixels outwards.
QRect ShownPixels(const QPainter& painter, const QImage& pixels) {
    if (!painter.hasClipping())
        return pixels.rect();
    // Rounding in the layout leaves a clip a hair beyond a pixel's edge, which is no pixel that shows.
    constexpr double hair = 1.0 / 64;
    return painter.clipBoundingRect().adjusted(hair, hair, -hair, -hair).toAlignedRect().intersected(pixels.rect());
}

/// `part` of `pixels`, without a copy where the rows allow: a view into them, which lives no longer than the page's
/// painting.
QImage Part(const QImage& pixels, const QRect& part) {
    if (part == pixels.rect())
        return pixels;
    if (pixels.depth() % 8 != 0)
        return pixels.copy(part);
    const uchar* first = pixels.constScanLine(part.y()) + static_cast<std::ptrdiff_t>(part.x()) * pixels.depth() / 8;
    QImage view(first, part.width(), part.height(), pixels.bytesPerLine(), pixels.format());
    view.setColorTable(pixels.colorTable());
    return view;
}

/// Whether the pixels are drawn smaller than the device shows them. A PDF's picture carries no request to be
/// smoothed, so that a picture made larger prints as hard blocks of its pixels; the preview draws it so too, and
/// smooths only what it shrinks.
bool IsReduced(const QTransform& toDevice) {
    const double x = std::hypot(toDevice.m11(), toDevice.m12()), y = std::hypot(toDevice.m21(), toDevice.m22());
    return x < 1 && y < 1;
}

/// One image's pixels, and the part of them that shows.
struct PreparedKey {
    const QImage* Pixels;
    QRect Shown;

    bool operator<(const PreparedKey& other) const {
        return std::tuple(Pixels, Shown.x(), Shown.y(), Shown.width(), Shown.height()) <
               std::tuple(other.Pixels, other.Shown.x(), other.Shown.y(), other.Shown.width(), other.Shown.height());
    }
};

} // namespace

void PaintPrintPage(QPainter& painter, const CustomPrintPage& page, bool grey) {
    const QRectF content(0, 0, page.ContentSize.Width, page.ContentSize.Height);
    if (content.isEmpty())
        return;
    painter.save();
    const bool isPdf = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    // Copies of one image on a page are prepared once, so that the PDF stores them once.
    std::map<PreparedKey, PreparedPixels> prepared;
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
            // A PDF keeps whatever it is given, clipped or not: only the pixels that show go into it, so that what
            // a crop or a filled box cut away cannot be taken out of the file. The preview draws the same pixels, so
            // that none beyond the crop blend into its edges.
            if (const QRect shown = ShownPixels(painter, pixels); !shown.isEmpty()) {
                const PreparedKey key{&pixels, shown};
                auto found = prepared.find(key);
                if (found == prepared.end())
                    found = prepared.emplace(key, Prepare(Part(pixels, shown), grey, isPdf)).first;
                painter.setRenderHint(QPainter::SmoothPixmapTransform, IsReduced(painter.deviceTransform()));
                painter.setRenderHint(QPainter::LosslessImageRendering, found->second.IsLossless);
                painter.drawImage(shown.topLeft(), found->second.Pixels);
            }
        }
        painter.restore();
    }
    painter.restore();
}

} // namespace Vistaloom
