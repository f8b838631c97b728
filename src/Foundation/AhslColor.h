// A colour as fractions from 0 to 1 of alpha, hue (0 red, 1/3 green, 2/3 blue), saturation and lightness.
#pragma once

#include "Foundation/ArgbColor.h"

namespace Vistaloom {

struct AhslColor {
    double A = 0;
    double H = 0;
    double S = 0;
    double L = 0;

    static AhslColor FromArgbColor(ArgbColor argb);
    static AhslColor FromColor(Color color) { return FromArgbColor(ArgbColor::FromColor(color)); }
    static AhslColor FromColorHdr(Vector4 color) { return FromArgbColor(ArgbColor::FromColorHdr(color)); }
    ArgbColor ToArgbColor() const;
    Color ToColor() const { return ToArgbColor().ToColor(); }
    Vector4 ToColorHdr() const { return ToArgbColor().ToColorHdr(); }

    bool operator==(const AhslColor&) const = default;
};

} // namespace Vistaloom
