// Moves each channel towards the pixel's grey or away from it.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

enum class SaturationEffectDataTarget { AllColors = 0, RgbChannels = 1, GivenColor = 2 };

struct SaturationEffectData final : EffectDataOf<SaturationEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = 0;
    static constexpr double MaxAmount = 3;

    /// 0 is grey and 1 changes nothing.
    double Amount = 1;
    double AmountR = 1;
    double AmountG = 1;
    double AmountB = 1;
    SaturationEffectDataTarget SaturationTarget = SaturationEffectDataTarget::AllColors;
    /// For GivenColor: each channel takes as much of Amount as this colour has of it.
    Vector4 TargetColor{1, 0, 0, 1};
    std::optional<CanvasColorSpace> TargetColorColorSpace = CanvasColorSpace::Srgb;
    bool ClampOutput = false;
};

} // namespace Vistaloom
