// A colour space given by three primaries and a curve for each, as nearly every RGB and grey profile is.
// Such spaces are converted by our own vector code, in floats and without clipping. A plain value.
#pragma once

#include "Imaging/Color/Matrix3.h"
#include "Imaging/Color/TransferCurve.h"

namespace Vistaloom {

/// The white of the profile connection space.
inline constexpr Tristimulus D50White{0.9642, 1, 0.8249};

/// Sets of primaries, by their ITU-T H.273 numbers. Adobe RGB has none, and gets one from outside that range.
enum class ColorPrimaries { Srgb = 1, Bt2020 = 9, DisplayP3 = 12, AdobeRgb = 256, XyzD50 = 257 };

struct MatrixColorSpace {
    /// From linear RGB to XYZ, adapted to D50.
    Matrix3 ToXyz;
    std::array<TransferCurvePtr, 3> Curves;
    /// Whether values outside 0..1 are kept.
    bool IsUnbounded = false;
    /// A grey space has sRGB's primaries, and takes only the luminance of what is converted to it.
    bool IsGray = false;
    /// Known only for the standard sets.
    std::optional<ColorPrimaries> Primaries;

    // For the absolute intents.
    Tristimulus MediaWhite = D50White;
    /// From the space's own white to D50.
    Matrix3 Adaptation;

    /// Nothing for a number that names no primaries.
    static std::optional<MatrixColorSpace> From(ColorPrimaries primaries, const TransferCurvePtr& curve);

    bool IsLinear() const;
    bool IsHdr() const { return IsUnbounded || Curves[0]->IsHdr(); }
    bool IsCloseTo(const MatrixColorSpace& other) const;

    /// An unbounded RGB space of the same primaries.
    MatrixColorSpace WithCurve(const TransferCurvePtr& curve) const;
};

/// The Bradford transform from a white to D50.
Matrix3 AdaptationToD50(const Tristimulus& white);

} // namespace Vistaloom
