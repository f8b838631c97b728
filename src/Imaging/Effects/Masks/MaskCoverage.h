// How much a mask covers each pixel of the image.
#pragma once

#include "Imaging/Effects/Graph/EffectNode.h"

namespace Vistaloom {

class EffectGraph;
struct EffectMaskData;

/// A node whose alpha is the coverage: the enabled layers, each feathered and multiplied by its gradient and its
/// opacity, laid over each other.
EffectNodePtr MaskCoverage(EffectGraph& graph, const EffectMaskData& mask);

} // namespace Vistaloom
