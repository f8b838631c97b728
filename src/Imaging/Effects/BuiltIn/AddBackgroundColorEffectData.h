// Lays the picture on a colour, which shows where it is transparent.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct AddBackgroundColorEffectData final : EffectDataOf<AddBackgroundColorEffectData> {
    static const EffectDescriptor& Describe();

    Vector4 Color{1, 1, 1, 1};
    std::optional<CanvasColorSpace> ColorColorSpace = CanvasColorSpace::Srgb;
};

} // namespace Vistaloom
