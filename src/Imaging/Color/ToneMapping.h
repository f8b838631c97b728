// A curve that brings linear light of one range into another. A plain value; ColorTransform applies it to pixels.
#pragma once

#include "Imaging/Color/ColorOptions.h"

namespace Vistaloom {

/// Linear light is measured in multiples of SDR white, which is this many cd/m².
inline constexpr float SdrWhiteNits = 80;

struct ToneMapping {
    HdrToneMappingOption Curve = HdrToneMappingOption::None;
    /// The brightest light of the picture, and the brightest that the target can hold, in multiples of SDR white.
    float InputPeak = 1;
    float OutputPeak = 1;

    /// Maps one linear value. Any peaks give a finite result.
    float Map(float light) const;

    /// The filmic curves act on each channel. The others act on a pixel's brightest channel and keep its hue.
    bool ActsPerChannel() const {
        return Curve == HdrToneMappingOption::AcesInputIndependent || Curve == HdrToneMappingOption::AcesInputDependent;
    }

    bool operator==(const ToneMapping&) const = default;
};

} // namespace Vistaloom
