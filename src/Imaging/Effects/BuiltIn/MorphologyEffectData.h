// Gives each channel its least (Erode) or greatest (Dilate) value within a rectangle around the pixel.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

enum class CustomMorphologyEffectMode { Erode = 0, Dilate = 1 };

struct MorphologyEffectData final : EffectDataOf<MorphologyEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinSize = 1;
    static constexpr double MaxSize = 100;

    CustomMorphologyEffectMode Mode = CustomMorphologyEffectMode::Erode;
    /// In pixels.
    double Width = 3;
    double Height = 3;
};

} // namespace Vistaloom
