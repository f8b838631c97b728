/*
 * Turns the alpha of an image into a blurred, tinted shadow image. Render copies the alpha into a
 * float plane with a margin on every side, optionally thickens the shape, blurs it and colours the
 * result. Paint then places that image behind the content, relying on the margin being equal on
 * all sides.
 */
#include "CoreComponents/CustomShadow.h"

#include <QPainter>

#include <cmath>
#include <numeric>
#include <vector>

namespace Vistaloom {
namespace {

struct AlphaPlane {
    int Width;
    int Height;
    // Built from Width and Height, which must therefore be declared before it. The plane starts
    // out fully transparent.
    std::vector<float> Values = std::vector<float>(static_cast<std::size_t>(Width) * Height);

    float* Line(int y) { return Values.data() + static_cast<std::size_t>(y) * Width; }
};

/// A Gaussian that has died away at `radius`.
std::vector<float> Kernel(double radius) {
    const int reach = static_cast<int>(std::ceil(radius));
    std::vector<float> weights;
    // The factor 4.5 puts the standard deviation at a third of the radius, so the weight at the
    // radius is exp(-4.5), about 0.01 of the centre's.
    for (int i = -reach; i <= reach; ++i)
        weights.push_back(static_cast<float>(std::exp(-4.5 * i * i / (radius * radius))));
    // Weights that sum to 1 keep the inside of a large opaque shape at full alpha.
    const float sum = std::accumulate(weights.begin(), weights.end(), 0.0f);
    for (float& weight : weights)
        weight /= sum;
    return weights;
}

/// Blurs along one axis, as a sum of shifted copies. The plane's empty margin keeps rows from bleeding into each other.
void Convolve(std::vector<float>& values, const std::vector<float>& kernel, std::ptrdiff_t stride) {
    const std::ptrdiff_t count = std::ssize(values);
    std::vector<float> sums(values.size());
    for (std::ptrdiff_t tap = 0; tap < std::ssize(kernel); ++tap) {
        const std::ptrdiff_t shift = (tap - std::ssize(kernel) / 2) * stride;
        // The bounds skip samples before the start or past the end of the plane, which count as
        // transparent.
        for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, -shift); i < std::min(count, count - shift); ++i)
            sums[i] += kernel[tap] * values[i + shift];
    }
    values = std::move(sums);
}

void Blur(AlphaPlane& plane, double radius) {
    // A radius of zero would make Kernel divide by zero.
    if (radius <= 0)
        return;
    const std::vector<float> kernel = Kernel(radius);
    Convolve(plane.Values, kernel, 1);
    // A Gaussian is separable, so a pass along the rows and one along the columns equal a full
    // two-dimensional blur at far less cost.
    Convolve(plane.Values, kernel, plane.Width);
}

} // namespace

int CustomShadow::Reach() const {
    return static_cast<int>(std::ceil(std::max(0.0, BlurRadius)) + std::ceil(std::max(0.0, SpreadRadius)));
}

QImage CustomShadow::Render(const QImage& content) const {
    if (content.isNull())
        return {};
    const double scale = content.devicePixelRatio();
    // The plane is in device pixels: a reach of 6 at a scale of 1.5 needs a margin of 9.
    const int margin = static_cast<int>(std::ceil(Reach() * scale));
    const QImage mask = content.convertToFormat(QImage::Format_Alpha8);
    AlphaPlane plane{mask.width() + 2 * margin, mask.height() + 2 * margin};
    for (int y = 0; y < mask.height(); ++y)
        std::transform(mask.scanLine(y), mask.scanLine(y) + mask.width(), plane.Line(y + margin) + margin,
                       [this](uchar alpha) { return IsMasked ? alpha / 255.0f : 1.0f; });

    if (SpreadRadius > 0) {
        Blur(plane, SpreadRadius * scale);
        // After the blur, whatever kept an alpha of at least 0.1 becomes opaque, which pushes the
        // shape's edge outwards.
        for (float& alpha : plane.Values)
            alpha = std::min(1.0f, 10 * alpha);
    }
    Blur(plane, BlurRadius * scale);

    QImage shadow(plane.Width, plane.Height, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(scale);
    const double strength = Color.alpha() * std::clamp(Opacity, 0.0, 1.0);
    // The colour's own alpha is cleared here because it is already part of strength, and each
    // pixel's alpha is put in its place.
    const QRgb rgb = Color.rgb() & RGB_MASK;
    for (int y = 0; y < plane.Height; ++y)
        std::transform(
            plane.Line(y), plane.Line(y) + plane.Width, reinterpret_cast<QRgb*>(shadow.scanLine(y)),
            [=](float alpha) { return qPremultiply(rgb | static_cast<QRgb>(alpha * strength + 0.5) << 24); });
    return shadow;
}

void CustomShadow::Paint(QPainter& painter, const QImage& rendered, const QRectF& contentRect) const {
    QRectF area(QPointF(), rendered.deviceIndependentSize());
    // The equal margins cancel out when centring, so the shadow lines up with the content before
    // the offset is applied.
    area.moveCenter(contentRect.center() + Offset);
    painter.drawImage(area.topLeft(), rendered);
}

} // namespace Vistaloom
