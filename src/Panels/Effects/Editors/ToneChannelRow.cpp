/*
 * Samples a channel's gradient at 17 even steps, converting each from linear light to sRGB, so
 * that straight blending between neighbouring stops stays close to the linear-light curve.
 */
#include "Panels/Effects/Editors/ToneChannelRow.h"

#include "Foundation/ColorHelperCore.h"

namespace Vistaloom {

QGradientStops ToneChannelGradient(ImageHistogramChannel channel) {
    std::array<double, 3> end{1, 1, 1};
    switch (channel) {
    case ImageHistogramChannel::Red: end = {1, 0, 0}; break;
    case ImageHistogramChannel::Green: end = {0, 1, 0}; break;
    case ImageHistogramChannel::Blue: end = {0, 0, 1}; break;
    default: break;
    }
    const bool isAlpha = channel == ImageHistogramChannel::Alpha;
    QGradientStops stops;
    constexpr int Count = 16;
    for (int i = 0; i <= Count; ++i) {
        const double t = double(i) / Count;
        const auto part = [&](double to) {
            // Half way along red, the linear 0.5 becomes about 0.735 in sRGB. Alpha skips the
            // scaling: its colour stays white and only the opacity follows `t`.
            return static_cast<float>(ColorHelperCore::ConvertScRgbToSrgb(isAlpha ? to : to * t));
        };
        stops.append(
            {t, QColor::fromRgbF(part(end[0]), part(end[1]), part(end[2]), static_cast<float>(isAlpha ? t : 1.0))});
    }
    return stops;
}

} // namespace Vistaloom
