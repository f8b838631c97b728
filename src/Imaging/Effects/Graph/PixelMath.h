// The arithmetic of kernels. Nothing here branches or calls the C library, so that it vectorises (see Vectorized.h).
#pragma once

#include "Imaging/Effects/Graph/Tile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#define VISTALOOM_INLINE [[gnu::always_inline]] inline

namespace Vistaloom {

namespace PixelMath {

/// Guards divisions.
inline constexpr float Tiny = 1e-6F;
/// No kernel gives more, which leaves the next one room to square it.
inline constexpr float Largest = 65504;

VISTALOOM_INLINE float Min(float a, float b) {
    return a < b ? a : b;
}
VISTALOOM_INLINE float Max(float a, float b) {
    return a > b ? a : b;
}
/// NaN becomes `low`.
VISTALOOM_INLINE float Clamp(float x, float low = 0, float high = 1) {
    return Min(Max(x, low), high);
}
VISTALOOM_INLINE float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
VISTALOOM_INLINE float Fraction(float x) {
    return x - std::floor(x);
}
VISTALOOM_INLINE float Finite(float x) {
    return std::isnan(x) ? 0 : Clamp(x, -Largest, Largest);
}

/// For a parameter without limits, which need not fit a float.
inline float ToKernelNumber(double value) {
    return float(std::clamp<double>(value, -Largest, Largest));
}

VISTALOOM_INLINE float SmoothStep(float from, float to, float x) {
    const float t = Clamp((x - from) / Max(to - from, Tiny));
    return t * t * (3 - 2 * t);
}

/// Negative numbers give 0.
VISTALOOM_INLINE float Sqrt(float x) {
#ifdef __clang__
    return __builtin_elementwise_sqrt(Max(x, 0));
#else
    return std::sqrt(Max(x, 0));
#endif
}

/// For positive numbers, to six digits.
VISTALOOM_INLINE float Log2(float x) {
    const auto bits = std::bit_cast<std::int32_t>(x);
    const std::int32_t exponent = (bits - 0x3F3504F3) >> 23; // leaves a mantissa around 1
    const float mantissa = std::bit_cast<float>(std::uint32_t(bits) - (std::uint32_t(exponent) << 23));
    const float z = (mantissa - 1) / (mantissa + 1);
    const float z2 = z * z;
    return float(exponent) + z * (2.88539008F + z2 * (0.96179669F + z2 * (0.57707802F + z2 * 0.41219858F)));
}

VISTALOOM_INLINE float Exp2(float x) {
    x = Clamp(x, -126, 126);
    const float whole = std::floor(x + 0.5F);
    const float f = x - whole;
    const float power = 1 + f * (0.69314718F + f * (0.24022651F + f * (0.05550411F + f * (0.00967F + f * 0.00134F))));
    return power * std::bit_cast<float>((std::int32_t(whole) + 127) << 23);
}

/// Mirrored for negative x, as extended colour spaces mirror their curves.
VISTALOOM_INLINE float Power(float x, float exponent) {
    const float size = std::abs(x);
    return size > 1e-30F ? std::copysign(Exp2(exponent * Log2(size)), x) : 0;
}

/// Well-mixed bits for a point of a grid.
VISTALOOM_INLINE std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 0x9E3779B1U ^ (std::uint32_t(y) * 0x85EBCA77U + seed);
    h = (h ^ h >> 16) * 0x7FEB352DU;
    h = (h ^ h >> 15) * 0x846CA68BU;
    return h ^ h >> 16;
}

struct Rgb {
    float R, G, B;

    VISTALOOM_INLINE Rgb(float gray = 0) : R(gray), G(gray), B(gray) {}
    VISTALOOM_INLINE Rgb(float r, float g, float b) : R(r), G(g), B(b) {}
    // Spelled out because a trivial copy would be passed as packed pairs of floats, which stops vectorisation.
    VISTALOOM_INLINE Rgb(const Rgb& other) : R(other.R), G(other.G), B(other.B) {}
    VISTALOOM_INLINE Rgb& operator=(const Rgb& other) {
        R = other.R;
        G = other.G;
        B = other.B;
        return *this;
    }
};

VISTALOOM_INLINE Rgb operator+(const Rgb& a, const Rgb& b) {
    return {a.R + b.R, a.G + b.G, a.B + b.B};
}
VISTALOOM_INLINE Rgb operator-(const Rgb& a, const Rgb& b) {
    return {a.R - b.R, a.G - b.G, a.B - b.B};
}
VISTALOOM_INLINE Rgb operator*(const Rgb& a, const Rgb& b) {
    return {a.R * b.R, a.G * b.G, a.B * b.B};
}

/// Applies a function of one or two numbers to each channel.
template <class Function>
[[gnu::flatten]] VISTALOOM_INLINE Rgb Each(const Rgb& a, Function f) {
    return {f(a.R), f(a.G), f(a.B)};
}
template <class Function>
[[gnu::flatten]] VISTALOOM_INLINE Rgb Each(const Rgb& a, const Rgb& b, Function f) {
    return {f(a.R, b.R), f(a.G, b.G), f(a.B, b.B)};
}

VISTALOOM_INLINE Rgb Clamp(const Rgb& c, const Rgb& low = 0, const Rgb& high = 1) {
    return {Clamp(c.R, low.R, high.R), Clamp(c.G, low.G, high.G), Clamp(c.B, low.B, high.B)};
}
VISTALOOM_INLINE Rgb Choose(bool first, const Rgb& a, const Rgb& b) {
    return {first ? a.R : b.R, first ? a.G : b.G, first ? a.B : b.B};
}
VISTALOOM_INLINE Rgb ClampIf(bool clamp, const Rgb& c) {
    return Choose(clamp, Clamp(c), c);
}
VISTALOOM_INLINE Rgb Mix(const Rgb& a, const Rgb& b, const Rgb& t) {
    return a + (b - a) * t;
}
VISTALOOM_INLINE float Dot(const Rgb& a, const Rgb& b) {
    return a.R * b.R + a.G * b.G + a.B * b.B;
}
VISTALOOM_INLINE float Brightest(const Rgb& c) {
    return Max(c.R, Max(c.G, c.B));
}
VISTALOOM_INLINE float Darkest(const Rgb& c) {
    return Min(c.R, Min(c.G, c.B));
}
VISTALOOM_INLINE float Chroma(const Rgb& c) {
    return Brightest(c) - Darkest(c);
}

/// In turns from red, as in HSL. Grey gives 0.
VISTALOOM_INLINE float HueOf(const Rgb& c) {
    const float top = Brightest(c);
    const float start = top == c.R ? 0 : top == c.G ? 2 : 4;
    const float lean = top == c.R ? c.G - c.B : top == c.G ? c.B - c.R : c.R - c.G;
    return Fraction((start + lean / Max(Chroma(c), Tiny)) * (1.0F / 6));
}

/// The colour of a hue whose channels run from 0 to 1.
VISTALOOM_INLINE Rgb PureColor(float hue) {
    const float h = 6 * Fraction(hue);
    return Clamp(Rgb(std::abs(h - 3) - 1, 2 - std::abs(h - 2), 2 - std::abs(h - 4)));
}

/// The way from one hue to another, from -1/2 to 1/2 turn.
VISTALOOM_INLINE float HueDistance(float from, float to) {
    return Fraction(to - from + 0.5F) - 0.5F;
}

/// The weights of ITU-R BT.709.
VISTALOOM_INLINE Rgb SrgbLuminanceWeights() {
    return {0.2126F, 0.7152F, 0.0722F};
}

/// A pixel in registers.
struct Pixel {
    Rgb Color;
    float Alpha = 1;
};

VISTALOOM_INLINE Pixel Load(const Rgba& p) {
    return {{p.R, p.G, p.B}, p.A};
}

/// Whatever a kernel has computed, the next one reads finite numbers and an alpha from 0 to 1.
VISTALOOM_INLINE void Store(const Pixel& p, Rgba& out) {
    out.R = Finite(p.Color.R);
    out.G = Finite(p.Color.G);
    out.B = Finite(p.Color.B);
    out.A = Clamp(p.Alpha);
}

VISTALOOM_INLINE Pixel FromPremultiplied(const Rgb& color, float alpha) {
    return {color * (alpha > Tiny ? 1 / Max(alpha, Tiny) : 0), alpha};
}

/// Mixes premultiplied, so that the colour of what is transparent does not show.
VISTALOOM_INLINE Pixel Mix(const Pixel& a, const Pixel& b, float t) {
    return FromPremultiplied(Mix(a.Color * a.Alpha, b.Color * b.Alpha, t), Mix(a.Alpha, b.Alpha, t));
}

} // namespace PixelMath

} // namespace Vistaloom
