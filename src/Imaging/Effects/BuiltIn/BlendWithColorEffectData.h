// Blends the picture with a flat colour.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct BlendWithColorEffectData final : EffectDataOf<BlendWithColorEffectData> {
    static const EffectDescriptor& Describe();

    // An opaque orange, about 236, 138, 0 on an 8-bit scale. The numbers mean nothing without
    // ColorColorSpace, whose default reads them as sRGB, so change the two together.
    Vector4 Color{0.925F, 0.541F, 0, 1};
    std::optional<CanvasColorSpace> ColorColorSpace = CanvasColorSpace::Srgb;
    BlendEffectBlendMode BlendMode = BlendEffectBlendMode::Normal;
    bool ColorBelow = false;
    double ColorOpacity = 0.25;
    double CurrentImageOpacity = 1;
    bool ClampInput = false;
};

} // namespace Vistaloom
