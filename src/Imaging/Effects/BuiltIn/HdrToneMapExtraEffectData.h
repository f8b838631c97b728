// Compresses light brighter than a peak into the range below it.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

/// The curves of HdrToneMappingOption, under the numbers that this effect stores.
enum class HdrToneMapEffectType {
    ReinhardExtended = 0,
    SystemBuiltIn = 1,
    AcesInputIndependent = 2,
    AcesInputDependent = 3
};

enum class EffectLuminanceCoefficientsMode { Auto = 0, Specify = 1, Srgb = 2 };

enum class HdrToneMapInputLuminanceMode {
    Current = 0,
    BeforeEffects = 1,
    Manual = 2,
    MinOfCurrentAndBeforeEffects = 3
};

struct HdrToneMapExtraEffectData final : EffectDataOf<HdrToneMapExtraEffectData> {
    static const EffectDescriptor& Describe();

    HdrToneMapEffectType ToneMapEffectType = HdrToneMapEffectType::ReinhardExtended;
    /// Both in multiples of SDR white. The input's counts in the Manual mode.
    float InputMaxPcsLuminance = 4;
    float OutputMaxPcsLuminance = 1;
    /// An HDR target lets a channel of a vivid colour exceed the output peak.
    bool IsToneMapTargetHdr = false;
    EffectLuminanceCoefficientsMode LuminanceCoefficientsMode = EffectLuminanceCoefficientsMode::Auto;
    Vector3 LuminanceCoefficients{0.2126F, 0.7152F, 0.0722F};
    HdrToneMapInputLuminanceMode InputLuminanceMode = HdrToneMapInputLuminanceMode::Current;
    HdrToneMappingPrecision ToneMappingPrecision = HdrToneMappingPrecision::Approximate;
    CustomEffectColorSpaceGamma EffectColorSpaceGamma = CustomEffectColorSpaceGamma::G10;
};

} // namespace Vistaloom
