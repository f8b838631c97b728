/*
 * Derives a colour space's matrix to D50 XYZ from the chromaticities of its primaries and white.
 * From looks the primaries up by number, scales them so that equal RGB gives the white, adapts the
 * result to D50 and rounds it. The remaining methods compare spaces or derive one with another
 * curve.
 */
#include "Imaging/Color/MatrixColorSpace.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {
namespace {

struct Chromaticity {
    double X, Y;

    // Scales the colour to a luminance of 1, so Y must not be 0. For d65 this gives about {0.9505,
    // 1, 1.0891}.
    Tristimulus ToXyz() const { return {X / Y, 1, (1 - X - Y) / Y}; }
};

struct PrimariesRow {
    int Code;
    Chromaticity Red, Green, Blue, White;
};

constexpr Chromaticity d65{0.3127, 0.3290};
constexpr Chromaticity illuminantC{0.310, 0.316};
constexpr PrimariesRow primariesTable[] = {
    {1, {0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}, d65},             // BT.709, sRGB
    {4, {0.670, 0.330}, {0.210, 0.710}, {0.140, 0.080}, illuminantC},     // BT.470 System M
    {5, {0.640, 0.330}, {0.290, 0.600}, {0.150, 0.060}, d65},             // BT.601, 625 lines
    {6, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, d65},             // BT.601, 525 lines
    {7, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, d65},             // SMPTE ST 240
    {8, {0.681, 0.319}, {0.243, 0.692}, {0.145, 0.049}, illuminantC},     // Film
    {9, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, d65},             // BT.2020
    {11, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.314, 0.351}}, // DCI-P3
    {12, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, d65},            // Display P3
    {22, {0.630, 0.340}, {0.295, 0.605}, {0.155, 0.077}, d65},            // EBU Tech. 3213
    {256, {0.640, 0.330}, {0.210, 0.710}, {0.150, 0.060}, d65},           // Adobe RGB (1998)
};

} // namespace

// Read from right to left: go to cone responses, divide by those of `white`, multiply by those of
// D50, and go back. So `white` itself lands on D50White, and a white that is already D50 gives the
// identity.
Matrix3 AdaptationToD50(const Tristimulus& white) {
    const Matrix3 toCones{{{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}}};
    return toCones.Inverse() * Matrix3::Diagonal(toCones * D50White) * Matrix3::Diagonal(toCones * white).Inverse() *
           toCones;
}

std::optional<MatrixColorSpace> MatrixColorSpace::From(ColorPrimaries primaries, const TransferCurvePtr& curve) {
    // `curve` must not be null, as it is read here. The matrices start as the identity, which is
    // already right for XyzD50.
    MatrixColorSpace space{.Curves = {curve, curve, curve}, .IsUnbounded = curve->IsLinear(), .Primaries = primaries};
    if (primaries == ColorPrimaries::XyzD50)
        return space;

    // The search goes by number, so rows that have no enumerator of their own can be found as
    // well.
    const auto* row = std::ranges::find(primariesTable, static_cast<int>(primaries), &PrimariesRow::Code);
    if (row == std::end(primariesTable))
        return std::nullopt;
    const Tristimulus white = row->White.ToXyz();
    const auto directions = Matrix3::FromColumns(row->Red.ToXyz(), row->Green.ToXyz(), row->Blue.ToXyz());
    space.Adaptation = AdaptationToD50(white);
    // The inverse times `white` tells how much of each primary adds up to the white. Scaling the
    // columns by those amounts makes RGB {1, 1, 1} give the white, which the adaptation then takes
    // to D50.
    space.ToXyz = space.Adaptation * directions * Matrix3::Diagonal(directions.Inverse() * white);
    // Rounded as a profile stores it, so that other programs read our files exactly as we meant them.
    for (Tristimulus& values : space.ToXyz.Rows)
        for (double& value : values)
            value = std::nearbyint(value * 65536) / 65536;
    return space;
}

bool MatrixColorSpace::IsLinear() const {
    return std::ranges::all_of(Curves, &TransferCurve::IsLinear);
}

bool MatrixColorSpace::IsCloseTo(const MatrixColorSpace& other) const {
    // Makers' versions of one standard space differ in the fourth decimal.
    return IsGray == other.IsGray && IsUnbounded == other.IsUnbounded && ToXyz.IsCloseTo(other.ToXyz, 0.0005) &&
           std::ranges::equal(Curves, other.Curves, [](const auto& a, const auto& b) { return a->IsCloseTo(*b); });
}

// Keeps the matrix, white and primaries. All three channels share one curve object, which lets a
// profile written from the result store it once.
MatrixColorSpace MatrixColorSpace::WithCurve(const TransferCurvePtr& curve) const {
    MatrixColorSpace space = *this;
    space.Curves.fill(curve);
    space.IsUnbounded = true;
    space.IsGray = false;
    return space;
}

} // namespace Vistaloom
