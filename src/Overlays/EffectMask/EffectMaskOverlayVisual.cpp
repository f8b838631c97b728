#include "Overlays/EffectMask/EffectMaskOverlayVisual.h"

#include "Imaging/Effects/Masks/ColorToEdgeEffect.h"

#include <QPainter>

#include <cmath>

namespace Vistaloom::EffectMaskOverlayVisual {

namespace {

/// Beyond this, the blur runs on a copy reduced so that it is this wide there.
constexpr double maxDirectSigma = 3.5;

std::vector<float> Kernel(double sigma) {
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> weights(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += weights[i + radius] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float& w : weights)
        w = float(w / sum);
    return weights;
}

/// One pass along rows, the edge pixels repeating.
void BlurRows(const std::vector<float>& in, std::vector<float>& out, int width, int height,
              const std::vector<float>& kernel) {
    const int radius = int(kernel.size() / 2);
    for (int y = 0; y < height; ++y) {
        const float* row = in.data() + std::size_t(y) * width;
        float* target = out.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += kernel[k + radius] * row[std::clamp(x + k, 0, width - 1)];
            target[x] = sum;
        }
    }
}

std::vector<float> Transposed(const std::vector<float>& in, int width, int height) {
    std::vector<float> out(in.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[std::size_t(x) * height + y] = in[std::size_t(y) * width + x];
    return out;
}

QColor ToQColor(Color color, double alphaFactor = 1) {
    return QColor(color.R, color.G, color.B, int(std::lround(std::clamp(color.A * alphaFactor, 0.0, 255.0))));
}

QGradientStops StopsFor(const std::vector<CustomFillStop>& stops, Color fill) {
    QGradientStops result;
    for (const CustomFillStop& stop : stops)
        result.append(
            {std::clamp(double(stop.Position), 0.0, 1.0), ToQColor(fill, std::clamp(stop.Color.W, 0.0F, 1.0F))});
    return result;
}

/// The brush that fills a layer: its gradient in image pixels, or the plain colour.
QBrush FillBrush(const EffectMaskVisualLayer& layer, const EffectMaskVisualInput& input) {
    const Color fill = input.Style.FillColor;
    if (!input.Style.FillIncludesGradient || layer.FillStops.empty() || layer.FillType == CustomFillType::Solid)
        return ToQColor(fill);
    if (layer.FillType == CustomFillType::LinearGradient) {
        QLinearGradient gradient(layer.Linear.StartPoint.X, layer.Linear.StartPoint.Y, layer.Linear.EndPoint.X,
                                 layer.Linear.EndPoint.Y);
        gradient.setStops(StopsFor(layer.FillStops, fill));
        QBrush brush(gradient);
        brush.setTransform(input.ImageToDevice);
        return brush;
    }
    // The ellipse as the unit circle, turned about its centre, with the origin inside it.
    const auto& radial = layer.Radial;
    const double rx = std::max(std::abs(double(radial.RadiusX)), 1e-3),
                 ry = std::max(std::abs(double(radial.RadiusY)), 1e-3);
    QPointF focal(radial.OriginOffset.X / rx, radial.OriginOffset.Y / ry);
    const double length = std::hypot(focal.x(), focal.y());
    if (length > 0.999)
        focal *= 0.999 / length;
    QRadialGradient gradient(QPointF(0, 0), 1, focal);
    gradient.setStops(StopsFor(layer.FillStops, fill));
    QBrush brush(gradient);
    QTransform unit;
    unit.translate(radial.Center.X, radial.Center.Y);
    unit.rotateRadians(radial.Rotation);
    unit.scale(rx, ry);
    brush.setTransform(unit * input.ImageToDevice);
    return brush;
}

QTransform BitmapToDevice(const EffectMaskBitmap& bitmap, const QTransform& imageToDevice) {
    const bool scaled = bitmap.Scale.X > 0 && bitmap.Scale.Y > 0;
    return QTransform(scaled ? bitmap.Scale.X : 1, 0, 0, scaled ? bitmap.Scale.Y : 1, bitmap.Offset.X,
                      bitmap.Offset.Y) *
           imageToDevice;
}

} // namespace

QImage BlurAlpha(const QImage& alpha, double sigma) {
    if (!(sigma > 0) || alpha.isNull())
        return alpha;
    const double reduction = sigma > maxDirectSigma ? sigma / maxDirectSigma : 1;
    const int width = std::max(1, int(std::lround(alpha.width() / reduction)));
    const int height = std::max(1, int(std::lround(alpha.height() / reduction)));
    const QImage small =
        reduction > 1 ? alpha.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : alpha;
    std::vector<float> values(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < width; ++x)
            values[std::size_t(y) * width + x] = row[x];
    }
    const std::vector<float> kernel = Kernel(sigma / reduction);
    std::vector<float> pass(values.size());
    BlurRows(values, pass, width, height, kernel);
    std::vector<float> columns = Transposed(pass, width, height);
    std::vector<float> blurred(columns.size());
    BlurRows(columns, blurred, height, width, kernel);
    QImage out(width, height, QImage::Format_Alpha8);
    for (int y = 0; y < height; ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = uchar(std::clamp(std::lround(blurred[std::size_t(x) * height + y]), 0L, 255L));
    }
    return reduction > 1 ? out.scaled(alpha.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : out;
}

QImage Compose(const EffectMaskVisualInput& input, const CancellationToken& cancellation) {
    if (input.PixelSize.isEmpty())
        return {};
    QImage result(input.PixelSize, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (const EffectMaskVisualLayer& layer : input.Layers) {
        cancellation.ThrowIfCancellationRequested();
        if (!layer.Bitmap || layer.Bitmap->Bitmap.isNull())
            continue;
        const EffectMaskBitmap& bitmap = *layer.Bitmap;
        const QTransform toDevice = BitmapToDevice(bitmap, input.ImageToDevice);
        if (input.Style.HasFill) {
            QImage source = bitmap.Bitmap;
            if (input.Style.FillIncludesGradient && layer.FeatherRadius > 0) {
                const double scale =
                    bitmap.Scale.X > 0 && bitmap.Scale.Y > 0 ? (double(bitmap.Scale.X) + bitmap.Scale.Y) * 0.5 : 1;
                source = BlurAlpha(bitmap.Bitmap, layer.FeatherRadius / 3.0 / scale);
            }
            QImage fill(input.PixelSize, QImage::Format_ARGB32_Premultiplied);
            fill.fill(Qt::transparent);
            QPainter layerPainter(&fill);
            layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Only the image area is covered, as in the render.
            layerPainter.setTransform(input.ImageToDevice);
            layerPainter.setClipRect(QRectF(0, 0, input.ImageSize.Width, input.ImageSize.Height));
            layerPainter.setTransform(toDevice);
            layerPainter.drawImage(QPointF(0, 0), source);
            layerPainter.resetTransform();
            layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            layerPainter.fillRect(fill.rect(), FillBrush(layer, input));
            layerPainter.end();
            painter.drawImage(0, 0, fill);
        }
        if (input.Style.HasBorder) {
            QImage hard(input.PixelSize, QImage::Format_Alpha8);
            hard.fill(0);
            QPainter hardPainter(&hard);
            hardPainter.setTransform(toDevice);
            hardPainter.drawImage(QPointF(0, 0), bitmap.Bitmap);
            hardPainter.end();
            painter.drawImage(0, 0, ColorToEdgeEffect{ToQColor(input.Style.BorderColor)}.Draw(hard));
        }
    }
    return result;
}

} // namespace Vistaloom::EffectMaskOverlayVisual
