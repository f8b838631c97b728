#include "Imaging/Color/ToneMapping.h"

#include "Imaging/Color/TransferCurve.h"

#include <algorithm>

namespace Vistaloom {
namespace {

double UsablePeak(float peak) {
    return std::min<double>(std::max(0.001F, peak), CurveTable::Largest);
}

/// Reinhard et al. 2002, equation 4: `white` is the least light that maps to 1.
double ReinhardExtended(double light, double white) {
    return light * (1 + light / (white * white)) / (1 + light);
}

/// Narkowicz's fit of the ACES reference rendering and sRGB output transforms.
double AcesFilmic(double light) {
    const double x = 0.6 * light;
    return x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14);
}

/// The EETF of ITU-R BT.2390: unchanged up to a knee, then a Hermite spline, both on the ST 2084 scale.
double Bt2390(double light, double inputPeak, double outputPeak) {
    const double range = LinearToPq(inputPeak);
    const double top = LinearToPq(outputPeak) / range;
    const double knee = std::max(1.5 * top - 0.5, 0.0);
    const double signal = std::min(LinearToPq(light) / range, 1.0);
    if (signal <= knee)
        return light;
    const double t = (signal - knee) / (1 - knee), t2 = t * t, t3 = t2 * t;
    return PqToLinear(range *
                      ((2 * t3 - 3 * t2 + 1) * knee + (t3 - 2 * t2 + t) * (1 - knee) + (3 * t2 - 2 * t3) * top));
}

} // namespace

float ToneMapping::Map(float light) const {
    if (Curve == HdrToneMappingOption::None)
        return light;
    const double input = UsablePeak(InputPeak), output = UsablePeak(OutputPeak);
    const double value = std::min(std::max(0.0F, light), CurveTable::Largest);
    const bool fits = input <= output;
    double mapped = value;
    switch (Curve) {
    case HdrToneMappingOption::ReinhardExtended:
        mapped = fits ? value : output * ReinhardExtended(value / output, input / output);
        break;
    case HdrToneMappingOption::SystemBuiltIn: mapped = fits ? value : Bt2390(value, input, output); break;
    case HdrToneMappingOption::AcesInputIndependent: mapped = output * AcesFilmic(value / output); break;
    case HdrToneMappingOption::AcesInputDependent:
        mapped = output * AcesFilmic(value / output) / AcesFilmic(std::max(input / output, 1.0));
        break;
    case HdrToneMappingOption::None: break;
    }
    return static_cast<float>(std::min(mapped, output));
}

} // namespace Vistaloom
