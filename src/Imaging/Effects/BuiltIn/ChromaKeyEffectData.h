// Makes the colours near one colour transparent.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct ChromaKeyEffectData final : EffectDataOf<ChromaKeyEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinTolerance = 0;
    static constexpr double MaxTolerance = 1;

    /// A distance in the RGB cube, whose diagonal is 1.
    double Tolerance = 0.2;
    Vector4 Color{0, 1, 0, 1};
    std::optional<CanvasColorSpace> ColorColorSpace = CanvasColorSpace::Srgb;
    /// Opacity returns gradually beyond the tolerance.
    bool Feather = true;
    /// Keeps those colours and removes the rest.
    bool InvertAlpha = false;
};

} // namespace Vistaloom
