// A slider that is linear up to a limit and quadratic beyond it, so that its end reaches far while small values stay
// easy to set.
#pragma once

namespace Vistaloom {

struct EffectNonUniformSliderMapping {
    double MinValue = 0;
    double MaxUniformValue = 0;
    /// The slider's end.
    double MaxValueUnmapped = 0;
    /// The value at the slider's end.
    double MaxValueMapped = 0;

    /// The factor of the quadratic part; denominators are kept at 1e-6 or more.
    double Coefficient() const;
    /// From slider position to value.
    double Mapped(double position) const;
    /// From value to slider position.
    double Unmapped(double value) const;
};

} // namespace Vistaloom
