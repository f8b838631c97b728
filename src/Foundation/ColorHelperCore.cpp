/*
 * Maps colours channel by channel between bytes, floats, premultiplied alpha and the two transfer
 * curves. The curve and alpha functions share MapChannels, which leaves alpha as it is; the byte
 * conversion and ClampColor share Clamp.
 */
#include "Foundation/ColorHelperCore.h"

#include <cmath>

namespace Vistaloom::ColorHelperCore {
namespace {

/// Applies a function to red, green and blue.
Vector4 MapChannels(Vector4 color, auto function) {
    return {static_cast<float>(function(color.X)), static_cast<float>(function(color.Y)),
            static_cast<float>(function(color.Z)), color.W};
}

/// Unlike std::clamp, this also gives a number for NaN.
float Clamp(float value) {
    return std::fmin(std::fmax(value, 0.0F), 1.0F);
}

} // namespace

Vector4 PremultiplyColor(Vector4 color) {
    // Red 0.8 at alpha 0.5 becomes 0.4. Alpha of 1 or more leaves the colour unchanged.
    return color.W < 1 ? MapChannels(color, [&](float value) { return value * color.W; }) : color;
}

Vector4 UnpremultiplyColor(Vector4 color) {
    // Alpha 0 is skipped to avoid dividing by zero, so a colour premultiplied with alpha 0 stays
    // black.
    return color.W > 0 && color.W < 1 ? MapChannels(color, [&](float value) { return value / color.W; }) : color;
}

Vector4 ClampColor(Vector4 color) {
    return {Clamp(color.X), Clamp(color.Y), Clamp(color.Z), Clamp(color.W)};
}

Vector4 ColorToHdrColor(Color color) {
    const auto fraction = [](std::uint8_t value) { return static_cast<float>(value) / 255; };
    return {fraction(color.R), fraction(color.G), fraction(color.B), fraction(color.A)};
}

Color HdrColorToColor(Vector4 color) {
    const auto byte = [](float value) { return static_cast<std::uint8_t>(std::nearbyint(Clamp(value) * 255)); };
    return {byte(color.W), byte(color.X), byte(color.Y), byte(color.Z)};
}

double ConvertSrgbToScRgb(double value) {
    // The straight segment and the power curve meet here: 0.04045 / 12.92 is about 0.0031308, the
    // threshold of the inverse below. Change the constants of both functions together, or round
    // trips will drift.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double ConvertScRgbToSrgb(double value) {
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
}

Vector4 ColorSrgbToScRgb(Vector4 color) {
    return MapChannels(color, ConvertSrgbToScRgb);
}

Vector4 ColorScRgbToSrgb(Vector4 color) {
    return MapChannels(color, ConvertScRgbToSrgb);
}

} // namespace Vistaloom::ColorHelperCore
