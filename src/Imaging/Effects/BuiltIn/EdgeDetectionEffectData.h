// Shows how steeply each channel changes: bright edges on black, or on the picture.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

enum class CustomEdgeDetectionEffectMode { Sobel = 0, Prewitt = 1 };

struct EdgeDetectionEffectData final : EffectDataOf<EdgeDetectionEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MaxAmount = 10;
    static constexpr double MaxBlurRadius = 30;

    CustomEdgeDetectionEffectMode Mode = CustomEdgeDetectionEffectMode::Sobel;
    double Amount = 2;
    /// Of a blur that comes first and hides fine edges, in pixels.
    double BlurRadius = 0;
    bool OverlayEdges = false;
};

} // namespace Vistaloom
