// Maps levels through curves: first each channel through its own, then the three colours through the Value curve.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct CurvesEffectData final : EffectDataOf<CurvesEffectData> {
    static const EffectDescriptor& Describe();

    /// The editor's limit on the points of a curve. The kernel takes any number.
    static constexpr std::uint32_t MaxCurveSize = 64;

    EffectCurve RedCurve;
    bool IsRedCurveSmooth = true;
    EffectCurve GreenCurve;
    bool IsGreenCurveSmooth = true;
    EffectCurve BlueCurve;
    bool IsBlueCurveSmooth = true;
    EffectCurve AlphaCurve;
    bool IsAlphaCurveSmooth = true;
    EffectCurve ValueCurve;
    bool IsValueCurveSmooth = true;
    CustomEffectColorSpaceGamma EffectColorSpaceGamma = CustomEffectColorSpaceGamma::Default;
};

} // namespace Vistaloom
