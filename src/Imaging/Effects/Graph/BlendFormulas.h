// What each blend mode makes of two opaque colours: B(Cb, Cs) of W3C Compositing and Blending for the modes defined
// there, and the customary formulas for the rest.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/Graph/PixelMath.h"

namespace Vistaloom {

namespace PixelMath {

VISTALOOM_INLINE float Screen(float b, float s) {
    return b + s - b * s;
}
// Doubles as Multiply below the middle and as Screen above it; both give b at s = 0.5.
VISTALOOM_INLINE float HardLight(float b, float s) {
    return s <= 0.5F ? 2 * b * s : Screen(b, 2 * s - 1);
}
// Black stays black even under a white source. The tiny divisor covers sources of 1 and more. For
// b = 0.3 and s = 0.5 the result is 0.6.
VISTALOOM_INLINE float ColorDodge(float b, float s) {
    return b <= 0 ? 0 : Min(1, b / Max(1 - s, 1e-20F));
}
// Dodges the inverted colours, so a white backdrop stays white. For b = 0.8 and s = 0.5 the result
// is 1 - 0.2 / 0.5 = 0.6.
VISTALOOM_INLINE float ColorBurn(float b, float s) {
    return 1 - ColorDodge(1 - b, 1 - s);
}

VISTALOOM_INLINE float SoftLight(float b, float s) {
    // Both curves give 0.5 at b = 0.25, so there is no jump where they meet.
    const float lifted = b <= 0.25F ? ((16 * b - 12) * b + 4) * b : Sqrt(b);
    return b + (2 * s - 1) * (s <= 0.5F ? b * (1 - b) : lifted - b);
}

// The weights add up to 1, so the luminosity of a grey is its own level.
VISTALOOM_INLINE float Lum(const Rgb& c) {
    return Dot(c, {0.3F, 0.59F, 0.11F});
}

/// A luminosity beyond white stays, as a grey.
VISTALOOM_INLINE Rgb SetLum(const Rgb& c, float lum) {
    const Rgb offsets = c - Lum(c);
    // The largest factor that keeps the channels within 0..1. Shrinking the offsets leaves the
    // luminosity alone. Pure red at luminosity 0.5 has offsets 0.7, -0.3, -0.3; the factor is 0.5
    // / 0.7, and the result is about (1, 0.286, 0.286).
    const float fit = Min(lum / Max(-Darkest(offsets), Tiny), (1 - lum) / Max(Brightest(offsets), Tiny));
    return offsets * Clamp(fit) + lum;
}

VISTALOOM_INLINE Rgb SetSat(const Rgb& c, float saturation) {
    // A grey has no hue to scale and becomes black, which SetLum then raises to a grey.
    return (c - Darkest(c)) * (Chroma(c) > Tiny ? saturation / Max(Chroma(c), Tiny) : 0);
}

template <BlendEffectBlendMode Mode>
VISTALOOM_INLINE float BlendChannels(float b, float s) {
    using Modes = BlendEffectBlendMode;
    switch (Mode) {
    case Modes::Multiply: return b * s;
    case Modes::Screen: return Screen(b, s);
    case Modes::Darken: return Min(b, s);
    case Modes::Lighten: return Max(b, s);
    case Modes::ColorBurn: return ColorBurn(b, s);
    case Modes::LinearBurn: return Max(b + s - 1, 0);
    case Modes::ColorDodge: return ColorDodge(b, s);
    // The limit is white or the brighter input, so light beyond white is not cut: 0.7 + 0.6 gives
    // 1, while 1.5 + 0.2 gives 1.5.
    case Modes::LinearDodge: return Min(b + s, Max(Max(b, s), 1));
    // Swapped arguments: here the backdrop decides between darkening and lightening.
    case Modes::Overlay: return HardLight(s, b);
    case Modes::SoftLight: return SoftLight(b, s);
    case Modes::HardLight: return HardLight(b, s);
    case Modes::VividLight: return s <= 0.5F ? ColorBurn(b, 2 * s) : ColorDodge(b, 2 * s - 1);
    case Modes::LinearLight: return Clamp(b + 2 * s - 1, 0, Max(b, 1));
    case Modes::PinLight: return s <= 0.5F ? Min(b, 2 * s) : Max(b, 2 * s - 1);
    case Modes::HardMix: return b + s >= 1 ? 1 : 0;
    case Modes::Difference: return std::abs(b - s);
    case Modes::Exclusion: return b + s - 2 * b * s;
    case Modes::Subtract: return Max(b - s, 0);
    // A source of 0 divides by Tiny instead, and the limit brings the result back to 1 for b =
    // 0.5.
    case Modes::Division: return Min(b / Max(s, Tiny), Max(b, 1));
    // Normal and Dissolve end here. Composite handles Intersection, Clear and Sum before it asks
    // for a blended colour.
    default: return s;
    }
}

template <BlendEffectBlendMode Mode>
VISTALOOM_INLINE Rgb BlendColors(const Rgb& b, const Rgb& s) {
    using Modes = BlendEffectBlendMode;
    switch (Mode) {
    // Picks a whole colour, not channel by channel, and a tie keeps the backdrop.
    case Modes::DarkerColor: return Choose(Lum(s) < Lum(b), s, b);
    case Modes::LighterColor: return Choose(Lum(s) > Lum(b), s, b);
    // SetSat changes the luminosity, so SetLum has to come last.
    case Modes::Hue: return SetLum(SetSat(s, Chroma(b)), Lum(b));
    case Modes::Saturation: return SetLum(SetSat(b, Chroma(s)), Lum(b));
    case Modes::Color: return SetLum(s, Lum(b));
    case Modes::Luminosity: return SetLum(b, Lum(s));
    default: return Each(b, s, BlendChannels<Mode>);
    }
}

} // namespace PixelMath

} // namespace Vistaloom
