// A colour as fractions from 0 to 1 of alpha, red, green and blue.
#pragma once

#include "Platform/Color.h"
#include "Platform/Geometry.h"

namespace Vistaloom {

struct ArgbColor {
    double A = 0;
    double R = 0;
    double G = 0;
    double B = 0;

    static ArgbColor FromColor(Color color);
    static ArgbColor FromColorHdr(Vector4 color);
    Color ToColor() const;
    Vector4 ToColorHdr() const;

    bool operator==(const ArgbColor&) const = default;
};

} // namespace Vistaloom
