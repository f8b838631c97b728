// How the stored values of a colour channel relate to linear light. Immutable, shared, and usable from any thread.
#pragma once

#include "Imaging/Color/CurveTable.h"

#include <memory>
#include <mutex>
#include <optional>

namespace Vistaloom {

class TransferCurve;
using TransferCurvePtr = std::shared_ptr<const TransferCurve>;

/// SMPTE ST 2084, between its signal and light in multiples of SDR white.
double PqToLinear(double signal);
double LinearToPq(double light);

class TransferCurve {
public:
    enum class Shape { Gamma, Srgb, Pq, Hlg, Sampled };

    static TransferCurvePtr Linear();
    static TransferCurvePtr Srgb();
    static TransferCurvePtr Pq();
    static TransferCurvePtr Hlg();
    static TransferCurvePtr Gamma(double exponent);
    /// A curve known on 0..1 only, as a profile gives it.
    static TransferCurvePtr Sampled(const std::function<double(double)>& toLinear);

    TransferCurve(Shape shape, const std::function<double(double)>& toLinear, double exponent = 0);

    Shape GetShape() const { return shape; }
    /// Of a gamma curve.
    double Exponent() const { return exponent; }
    bool IsLinear() const { return exponent == 1; }
    /// Whether the values up to 1 already stand for light brighter than SDR white.
    bool IsHdr() const { return shape == Shape::Pq || shape == Shape::Hlg; }
    bool IsCloseTo(const TransferCurve& other) const;

    const CurveTable& ToLinear() const { return toLinear; }
    const CurveTable& FromLinear() const;

private:
    Shape shape;
    double exponent;
    CurveTable toLinear;
    mutable std::once_flag inverted;
    mutable std::optional<CurveTable> fromLinear;
};

} // namespace Vistaloom
