/*
 * Composites the image over one constant colour, in a single per-pixel step that `Realize` adds to
 * the graph.
 */
#include "Imaging/Effects/BuiltIn/AddBackgroundColorEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = AddBackgroundColorEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // The colour is converted once, when the step is built. An alpha of 0 gives the background, 1
    // the pixel's own colour; over an opaque background the result is opaque.
    graph.MapPixels([background = graph.ToSpace(effect.Color, effect.ColorColorSpace)](Pixel& p) {
        p = Mix(background, Pixel{p.Color, 1}, p.Alpha);
    });
}

} // namespace

const EffectDescriptor& AddBackgroundColorEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Color>("Color"),
        Parameter<&Data::ColorColorSpace>("ColorColorSpace"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("AddBackgroundColor", "6b958e51-7d44-4cb6-89d6-1365122d5ec0", parameters);
    return descriptor;
}

} // namespace Vistaloom
