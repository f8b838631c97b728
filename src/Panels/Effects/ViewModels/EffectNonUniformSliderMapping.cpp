/*
 * Converts between slider positions and values: both are equal up to MaxUniformValue, and beyond
 * it a quadratic term is added, which Unmapped solves for.
 */
#include "Panels/Effects/ViewModels/EffectNonUniformSliderMapping.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {

double EffectNonUniformSliderMapping::Coefficient() const {
    const double uniformEnd = std::max(0.0, MaxValueUnmapped - MaxUniformValue);
    // With limits 10, 20 and 120 this is (120 - 20) / 10² = 1. The floor keeps it above zero,
    // since Unmapped divides by it.
    return std::max(1e-6, (MaxValueMapped - MaxValueUnmapped) / std::max(1e-6, uniformEnd * uniformEnd));
}

double EffectNonUniformSliderMapping::Mapped(double position) const {
    if (position <= MaxUniformValue)
        return position;
    const double beyond = position - MaxUniformValue;
    return position + Coefficient() * beyond * beyond;
}

double EffectNonUniformSliderMapping::Unmapped(double value) const {
    if (value <= MaxUniformValue)
        return value;
    const double k = Coefficient();
    // The positive root of k·b² + b = value - MaxUniformValue, plus MaxUniformValue. With those
    // limits, 120 gives (21 + 20 - 1) / 2 = 20, the slider's end.
    return (std::sqrt(1 + 4 * k * (value - MaxUniformValue)) + 2 * k * MaxUniformValue - 1) / (2 * k);
}

} // namespace Vistaloom
