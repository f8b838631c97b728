/*
 * Defines the standard transfer curves and wraps each in a TransferCurve, which holds a table to
 * linear light and builds the inverse table on first request. Linear, sRGB, PQ and HLG are single
 * shared objects. Sampled returns the shared linear or sRGB curve when a profile's curve is close
 * enough to it. Light is in multiples of SDR white, so PQ peaks at 10000 / 80 = 125.
 */
#include "Imaging/Color/TransferCurve.h"

#include "Imaging/Color/ToneMapping.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {
namespace {

namespace St2084 {
constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 32, c1 = 3424.0 / 4096, c2 = 2413.0 / 128, c3 = 2392.0 / 128;
constexpr double peak = 10000 / SdrWhiteNits;
} // namespace St2084

double SrgbCurve(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

/// ITU-R BT.2100 on its reference display of 1000 cd/m², with the system gamma applied to each channel.
double HlgCurve(double signal) {
    // Signals above 1 stay at the peak.
    signal = std::min(signal, 1.0);
    // The two pieces meet at 0.5, where both give 1/12. A signal of 1 gives a scene light of 1,
    // and so 1000 / 80 = 12.5.
    const double scene =
        signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - 0.55991073) / 0.17883277) + 0.28466892) / 12;
    return std::pow(scene, 1.2) * 1000 / SdrWhiteNits;
}

} // namespace

double PqToLinear(double signal) {
    using namespace St2084;
    const double power = std::pow(std::clamp(signal, 0.0, 1.0), 1 / m2);
    // The max keeps the lowest signals at 0, where pow would otherwise get a negative base. At
    // signal 1 numerator and denominator are equal, which leaves `peak`.
    return peak * std::pow(std::max(power - c1, 0.0) / (c2 - c3 * power), 1 / m1);
}

double LinearToPq(double light) {
    using namespace St2084;
    const double power = std::pow(std::clamp(light / peak, 0.0, 1.0), m1);
    return std::pow((c1 + c2 * power) / (1 + c3 * power), m2);
}

// The exponent stays 0 for shapes other than gamma, so IsLinear holds only for a gamma of 1.
TransferCurve::TransferCurve(Shape shape, const std::function<double(double)>& toLinear, double exponent)
    : shape(shape), exponent(exponent), toLinear(toLinear) {}

TransferCurvePtr TransferCurve::Linear() {
    // A static local is initialised once even when threads race, and later calls return the same
    // object.
    static const auto curve = Gamma(1);
    return curve;
}

TransferCurvePtr TransferCurve::Srgb() {
    static const auto curve = std::make_shared<const TransferCurve>(Shape::Srgb, SrgbCurve);
    return curve;
}

TransferCurvePtr TransferCurve::Pq() {
    static const auto curve = std::make_shared<const TransferCurve>(Shape::Pq, PqToLinear);
    return curve;
}

TransferCurvePtr TransferCurve::Hlg() {
    static const auto curve = std::make_shared<const TransferCurve>(Shape::Hlg, HlgCurve);
    return curve;
}

TransferCurvePtr TransferCurve::Gamma(double exponent) {
    return std::make_shared<const TransferCurve>(
        Shape::Gamma, [exponent](double value) { return std::pow(value, exponent); }, exponent);
}

TransferCurvePtr TransferCurve::Sampled(const std::function<double(double)>& toLinear) {
    const double white = toLinear(1);
    // Above 1 the curve goes on as a 2.2 power scaled by `white`, so it has no jump at 1.
    auto curve = std::make_shared<const TransferCurve>(
        Shape::Sampled, [&](double value) { return value <= 1 ? toLinear(value) : white * std::pow(value, 2.2); });
    // Recognising the two common curves lets their profiles share tables, and be continued exactly beyond 1.
    if (curve->IsCloseTo(*Srgb()))
        return Srgb();
    return curve->IsCloseTo(*Linear()) ? Linear() : curve;
}

bool TransferCurve::IsCloseTo(const TransferCurve& other) const {
    // Shared curves usually end here, without a walk through the tables.
    if (this == &other)
        return true;
    // Compares at the 8-bit levels, leaving out 0. The tolerance is about 0.1 % of the light, plus
    // a small constant that matters near black: at a light of 1 it is 0.00104.
    for (int step = 1; step <= 255; ++step) {
        const float value = static_cast<float>(step) / 255;
        const float mine = toLinear(value);
        if (std::abs(mine - other.toLinear(value)) > 0.00004F + 0.001F * mine)
            return false;
    }
    return true;
}

const CurveTable& TransferCurve::FromLinear() const {
    // Threads that arrive during the inversion wait for it. The table is not changed afterwards,
    // so the reference stays valid as long as the curve lives.
    std::call_once(inverted, [this] { fromLinear = toLinear.Inverse(); });
    return *fromLinear;
}

} // namespace Vistaloom
