/*
 * Replaces the picture with a blurred one, leaving the work to BlurImage.
 */
#include "Imaging/Effects/BuiltIn/GaussianBlurEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = GaussianBlurEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // BlurImage is given the radius itself, not a standard deviation, so SigmaPerRadius must not
    // be applied here as it is in the directional blur.
    graph.SetImage(BlurImage(graph, graph.SharedImage(), effect.BlurRadius));
}

} // namespace

const EffectDescriptor& GaussianBlurEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::BlurRadius>("BlurRadius", 0, Data::MaxBlurRadius),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("GaussianBlur", "8d8bab02-5450-4212-9b48-4ac9273d9cbd", parameters);
    return descriptor;
}

} // namespace Vistaloom
