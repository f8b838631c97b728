// Blending the image with a second layer, in any of the 30 modes.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/Graph/EffectNode.h"

namespace Vistaloom {

class EffectGraph;

struct BlendOptions {
    BlendEffectBlendMode Mode = BlendEffectBlendMode::Normal;
    bool IsLayerBelow = false;
    double LayerOpacity = 1;
    double ImageOpacity = 1;
    /// Limits the colours of both to 0..1, for which the modes are defined.
    bool ClampInput = false;
};

/// The graph's image becomes the blend.
void BlendWithLayer(EffectGraph& graph, EffectNodePtr layer, const BlendOptions& options);

} // namespace Vistaloom
