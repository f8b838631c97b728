/*
 * Converts between red, green, blue and hue, saturation, lightness by way of the largest and
 * smallest components. FromArgbColor hands that spread to GetH and GetS; ToArgbColor rebuilds the
 * two extremes and lets ComponentFromHue place each channel between them. Alpha passes through
 * unchanged, and greys get hue and saturation 0.
 */
#include "Foundation/AhslColor.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {
namespace {

double GetH(ArgbColor argb, double max, double chroma) {
    if (chroma <= 0)
        return 0;
    double sixths = (argb.R - argb.G) / chroma + 4;
    if (argb.R == max)
        sixths = (argb.G - argb.B) / chroma;
    else if (argb.G == max)
        sixths = (argb.B - argb.R) / chroma + 2;
    // Adding 6 before the remainder turns a negative hue positive: R 1, G 0, B 0.5 gives -0.5,
    // then 5.5 sixths, about 0.917.
    return std::fmod(sixths + 6, 6) / 6;
}

double GetS(double lightness, double chroma) {
    // The divisor below would be 0 at lightness 0 or 1.
    if (chroma <= 0 || lightness <= 0 || lightness >= 1)
        return 0;
    return chroma / (lightness <= 0.5 ? 2 * lightness : 2 - 2 * lightness);
}

double ComponentFromHue(double low, double high, double hue) {
    // The callers shift the hue by a third either way, so it is wrapped into one turn first.
    hue = std::fmod(hue + 1, 1);
    if (6 * hue < 1)
        return low + (high - low) * 6 * hue;
    if (2 * hue < 1)
        return high;
    return 3 * hue < 2 ? low + (high - low) * (2.0 / 3 - hue) * 6 : low;
}

} // namespace

AhslColor AhslColor::FromArgbColor(ArgbColor argb) {
    const auto [min, max] = std::minmax({argb.R, argb.G, argb.B});
    const double lightness = (max + min) * 0.5;
    return {argb.A, GetH(argb, max, max - min), GetS(lightness, max - min), lightness};
}

ArgbColor AhslColor::ToArgbColor() const {
    if (S == 0)
        return {A, L, L, L};
    const double high = L < 0.5 ? L * (1 + S) : L + S - L * S;
    const double low = 2 * L - high;
    return {A, ComponentFromHue(low, high, H + 1.0 / 3), ComponentFromHue(low, high, H),
            ComponentFromHue(low, high, H - 1.0 / 3)};
}

} // namespace Vistaloom
