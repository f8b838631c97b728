#include "Imaging/Effects/Masks/ThresholdSelectHelper.h"

#include "Imaging/Effects/Graph/PixelMath.h"

#include <cstring>

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Channel = ThresholdAlphaMaskChannel;

/// One channel of a pixel, from 0 to 1.
float ValueOf(QRgb pixel, Channel channel) {
    const Rgb color = Rgb(float(qRed(pixel)), float(qGreen(pixel)), float(qBlue(pixel))) * (1.0F / 255);
    switch (channel) {
    case Channel::Red: return color.R;
    case Channel::Green: return color.G;
    case Channel::Blue: return color.B;
    case Channel::Hue: return HueOf(color);
    case Channel::SaturationHsl: return Chroma(color) / Max(1 - std::abs(Brightest(color) + Darkest(color) - 1), 1e-3F);
    case Channel::SaturationHsv: return Chroma(color) / Max(Brightest(color), Tiny);
    case Channel::Lightness: return (Brightest(color) + Darkest(color)) / 2;
    case Channel::Value: return Brightest(color);
    default: return float(qAlpha(pixel)) / 255;
    }
}

class Resemblance {
public:
    Resemblance(QRgb clicked, const ThresholdAlphaMaskOptions& options)
        : clicked(clicked),
          channel(options.Channel),
          value(ValueOf(clicked, channel)),
          limit(Clamp(options.Threshold) + 1e-5F) {}

    bool Holds(QRgb pixel) const {
        if (channel == Channel::RgbAll || channel == Channel::RgbaAll) {
            const auto apart = [&](int (*part)(QRgb)) { return std::abs(part(pixel) - part(clicked)); };
            const int alpha = channel == Channel::RgbaAll ? apart(qAlpha) : 0;
            return float(std::max({apart(qRed), apart(qGreen), apart(qBlue), alpha})) <= 255 * limit;
        }
        const float other = ValueOf(pixel, channel);
        return std::abs(channel == Channel::Hue ? 2 * HueDistance(value, other) : other - value) <= limit;
    }

private:
    QRgb clicked;
    Channel channel;
    float value;
    float limit;
};

/// Fills run by run, and returns the bounds of what it has selected.
QRect Fill(const QImage& image, QPoint start, const Resemblance& resemblance, QImage& selection,
           const CancellationToken& cancellation) {
    struct Stretch {
        int Y, Left, Right;
    };
    std::vector<Stretch> pending{{start.y(), start.x(), start.x()}};
    QRect bounds;
    while (!pending.empty()) {
        cancellation.ThrowIfCancellationRequested();
        const Stretch stretch = pending.back();
        pending.pop_back();
        if (stretch.Y < 0 || stretch.Y >= image.height())
            continue;
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(stretch.Y));
        uchar* selected = selection.scanLine(stretch.Y);
        const auto isOpen = [&](int x) {
            return x >= 0 && x < image.width() && !selected[x] && resemblance.Holds(pixels[x]);
        };
        for (int x = stretch.Left; x <= stretch.Right; ++x) {
            if (!isOpen(x))
                continue;
            int left = x;
            while (isOpen(left - 1))
                --left;
            while (isOpen(x + 1))
                ++x;
            std::memset(selected + left, 255, x - left + 1);
            bounds |= QRect(left, stretch.Y, x - left + 1, 1);
            pending.push_back({stretch.Y - 1, left, x});
            pending.push_back({stretch.Y + 1, left, x});
        }
    }
    return bounds;
}

} // namespace

CreateThresholdAlphaMaskResult ThresholdSelectHelper::CreateThresholdAlphaMask(const QImage& input, Point startPoint,
                                                                               const ThresholdAlphaMaskOptions& options,
                                                                               const CancellationToken& cancellation) {
    if (input.isNull())
        return {};
    const QImage image = input.format() == QImage::Format_RGB32 ? input : input.convertToFormat(QImage::Format_ARGB32);
    QImage selection(input.size(), QImage::Format_Alpha8);
    if (image.isNull() || selection.isNull())
        throw std::bad_alloc();
    selection.fill(0);
    const QPoint start(int(Clamp(startPoint.X, 0, float(image.width() - 1))),
                       int(Clamp(startPoint.Y, 0, float(image.height() - 1))));
    const QRect bounds = Fill(image, start, Resemblance(image.pixel(start), options), selection, cancellation);
    return {.Bitmap = selection.copy(bounds),
            .Offset = Vector2(bounds.x(), bounds.y()),
            .UsedBounds = Rect(0, 0, bounds.width(), bounds.height())};
}

} // namespace Vistaloom
