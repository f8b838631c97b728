#include "Overlays/EffectMask/EffectMaskOverlayVisual.h"

#include "Imaging/Effects/Masks/ColorToEdgeEffect.h"

#include <QPainter>

#include <cmath>
#include <future>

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

/// One pass along rows, the edge pixels repeating. Each row is padded first, so that the inner loop vectorises.
void BlurRows(const std::vector<float>& in, std::vector<float>& out, int width, int height,
              const std::vector<float>& kernel) {
    const int radius = int(kernel.size() / 2);
    std::vector<float> padded(std::size_t(width) + 2 * radius);
    for (int y = 0; y < height; ++y) {
        const float* row = in.data() + std::size_t(y) * width;
        std::fill_n(padded.begin(), radius, row[0]);
        std::copy_n(row, width, padded.begin() + radius);
        std::fill_n(padded.begin() + radius + width, radius, row[width - 1]);
        float* target = out.data() + std::size_t(y) * width;
        std::fill_n(target, width, 0.0F);
        for (int k = 0; k <= 2 * radius; ++k) {
            const float weight = kernel[k];
            const float* source = padded.data() + k;
            for (int x = 0; x < width; ++x)
                target[x] += weight * source[x];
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

/// The brush that fills a layer: its gradient in image pixels, or the plain colour. `imageToTarget` places the image
/// in the picture that is filled.
QBrush FillBrush(const EffectMaskVisualLayer& layer, const EffectMaskVisualInput& input,
                 const QTransform& imageToTarget) {
    const Color fill = input.Style.FillColor;
    if (!input.Style.FillIncludesGradient || layer.FillStops.empty() || layer.FillType == CustomFillType::Solid)
        return ToQColor(fill);
    if (layer.FillType == CustomFillType::LinearGradient) {
        QLinearGradient gradient(layer.Linear.StartPoint.X, layer.Linear.StartPoint.Y, layer.Linear.EndPoint.X,
                                 layer.Linear.EndPoint.Y);
        gradient.setStops(StopsFor(layer.FillStops, fill));
        QBrush brush(gradient);
        brush.setTransform(imageToTarget);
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
    brush.setTransform(unit * imageToTarget);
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
            row[x] = uchar(std::clamp(blurred[std::size_t(x) * height + y] + 0.5F, 0.0F, 255.0F));
    }
    return reduction > 1 ? out.scaled(alpha.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : out;
}

namespace {

/// One layer's fill with its outline over it, over the part of the view that the layer can reach; null when that is
/// empty.
struct LayerPicture {
    QImage Picture;
    QPoint At;
};

/// The view pixels that a layer's pixels, feathered by `margin`, can reach.
QRect ReachInView(const EffectMaskBitmap& bitmap, const QTransform& toDevice, double margin, QSize view) {
    const Rect used = bitmap.UsedBounds;
    // A layer that does not say where its pixels are may have them anywhere.
    const QRectF content = used.Width > 0 && used.Height > 0 ? QRectF(used.X, used.Y, used.Width, used.Height)
                                                             : QRectF(bitmap.Bitmap.rect());
    // A pixel further for the smoothing and the outline.
    const double grow = margin + 2;
    return toDevice.mapRect(content)
        .adjusted(-grow, -grow, grow, grow)
        .toAlignedRect()
        .intersected(QRect(QPoint(), view));
}

LayerPicture DrawLayer(const EffectMaskVisualLayer& layer, const EffectMaskVisualInput& input) {
    const EffectMaskBitmap& bitmap = *layer.Bitmap;
    const double viewScale = std::sqrt(std::abs(input.ImageToDevice.determinant()));
    const double sigma =
        input.Style.HasFill && input.Style.FillIncludesGradient ? layer.FeatherRadius / 3.0 * viewScale : 0;
    const double margin = sigma > 0 ? std::ceil(3 * sigma) : 0;
    const QRect area = ReachInView(bitmap, BitmapToDevice(bitmap, input.ImageToDevice), margin, input.PixelSize);
    if (area.isEmpty())
        return {};
    // Everything below is drawn in the picture of that part alone.
    const QTransform imageToPicture = input.ImageToDevice * QTransform::fromTranslate(-area.x(), -area.y());
    const QTransform toPicture = BitmapToDevice(bitmap, imageToPicture);
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (input.Style.HasFill) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only the image area is covered, as in the render.
        painter.setTransform(imageToPicture);
        painter.setClipRect(QRectF(0, 0, input.ImageSize.Width, input.ImageSize.Height));
        painter.resetTransform();
        if (sigma > 0) {
            // Feathered at the view's size, on a copy reduced so that the blur stays narrow: the cost does not grow
            // with the radius or the zoom. The margin holds what blurs into the view from beyond it.
            const double reduction = std::max(1.0, sigma / maxDirectSigma);
            const QSize reduced(int(std::ceil((area.width() + 2 * margin) / reduction)),
                                int(std::ceil((area.height() + 2 * margin) / reduction)));
            QImage alpha(reduced, QImage::Format_Alpha8);
            alpha.fill(0);
            QPainter alphaPainter(&alpha);
            alphaPainter.setRenderHint(QPainter::SmoothPixmapTransform);
            QTransform toReduced = toPicture;
            toReduced *= QTransform::fromTranslate(margin, margin);
            toReduced *= QTransform::fromScale(1 / reduction, 1 / reduction);
            alphaPainter.setTransform(toReduced);
            alphaPainter.drawImage(QPointF(0, 0), bitmap.Bitmap);
            alphaPainter.end();
            // Enlarged from the format that smooth scaling handles fastest.
            const QImage blurred =
                BlurAlpha(alpha, sigma / reduction).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            painter.setTransform(QTransform::fromScale(reduction, reduction) *
                                 QTransform::fromTranslate(-margin, -margin));
            painter.drawImage(QPointF(0, 0), blurred);
        } else {
            painter.setTransform(toPicture);
            painter.drawImage(QPointF(0, 0), bitmap.Bitmap);
        }
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(picture.rect(), FillBrush(layer, input, imageToPicture));
    }
    if (input.Style.HasBorder) {
        // The outline of the unfeathered mask, over the fill, with a companion line just inside it in black or white,
        // so that it shows on a picture of the border's own colour.
        QImage hard(area.size(), QImage::Format_Alpha8);
        hard.fill(0);
        QPainter hardPainter(&hard);
        hardPainter.setTransform(toPicture);
        hardPainter.drawImage(QPointF(0, 0), bitmap.Bitmap);
        hardPainter.end();
        const QColor border = ToQColor(input.Style.BorderColor);
        ColorToEdgeEffect{border, ColorToEdgeEffect::CompanionOf(border)}.DrawOver(hard, picture);
    }
    return {std::move(picture), area.topLeft()};
}

} // namespace

QImage Compose(const EffectMaskVisualInput& input, const CancellationToken& cancellation) {
    if (input.PixelSize.isEmpty())
        return {};
    // The layers are drawn side by side, and laid over each other in their order.
    std::vector<std::future<LayerPicture>> layers;
    for (const EffectMaskVisualLayer& layer : input.Layers)
        if (layer.Bitmap && !layer.Bitmap->Bitmap.isNull())
            layers.push_back(std::async(std::launch::async, [&layer, &input] { return DrawLayer(layer, input); }));
    QImage result(input.PixelSize, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (std::future<LayerPicture>& layer : layers) {
        const LayerPicture picture = layer.get();
        cancellation.ThrowIfCancellationRequested();
        if (!picture.Picture.isNull())
            painter.drawImage(picture.At, picture.Picture);
    }
    return result;
}

} // namespace Vistaloom::EffectMaskOverlayVisual
