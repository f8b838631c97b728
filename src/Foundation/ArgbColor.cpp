/*
 * Converts between stored colours and fractions of type double. Bytes are divided by 255; the HDR
 * vector holds red, green, blue, alpha in that order and is copied without clamping.
 */
#include "Foundation/ArgbColor.h"

#include <cmath>

namespace Vistaloom {

ArgbColor ArgbColor::FromColor(Color color) {
    return {color.A / 255.0, color.R / 255.0, color.G / 255.0, color.B / 255.0};
}

ArgbColor ArgbColor::FromColorHdr(Vector4 color) {
    return {color.W, color.X, color.Y, color.Z};
}

Color ArgbColor::ToColor() const {
    const auto byte = [](double value) {
        // Out-of-range values are clamped and NaN becomes 0, since fmax prefers the number; 0.5
        // gives 128.
        return static_cast<std::uint8_t>(std::nearbyint(std::fmin(std::fmax(value, 0), 1) * 255));
    };
    return {byte(A), byte(R), byte(G), byte(B)};
}

Vector4 ArgbColor::ToColorHdr() const {
    return {static_cast<float>(R), static_cast<float>(G), static_cast<float>(B), static_cast<float>(A)};
}

} // namespace Vistaloom
