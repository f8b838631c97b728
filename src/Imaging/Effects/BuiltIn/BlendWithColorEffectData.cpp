/*
 * Blends the image with a layer of one constant colour. `Realize` makes the layer as a node of its
 * own and leaves the blending to `BlendWithLayer`.
 */
#include "Imaging/Effects/BuiltIn/BlendWithColorEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Blend.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = BlendWithColorEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // The layer has no input node, so the step overwrites the whole pixel, alpha included, with
    // the colour as converted once to the graph's space.
    const auto layer =
        graph.Map(nullptr, [color = graph.ToSpace(effect.Color, effect.ColorColorSpace)](Pixel& p) { p = color; });
    // These settings are matched by position: the two opacities, or the two flags, could be
    // swapped without an error from the compiler.
    BlendWithLayer(
        graph, layer,
        {effect.BlendMode, effect.ColorBelow, effect.ColorOpacity, effect.CurrentImageOpacity, effect.ClampInput});
}

} // namespace

const EffectDescriptor& BlendWithColorEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Color>("Color"),
        Parameter<&Data::ColorColorSpace>("ColorColorSpace"),
        Parameter<&Data::BlendMode>("BlendMode"),
        Parameter<&Data::ColorBelow>("ColorBelow"),
        Parameter<&Data::ColorOpacity>("ColorOpacity", 0, 1),
        Parameter<&Data::CurrentImageOpacity>("CurrentImageOpacity", 0, 1),
        Parameter<&Data::ClampInput>("ClampInput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("BlendWithColor", "3b967abe-5da5-4cf6-b900-52dc6c2c8821", parameters);
    return descriptor;
}

} // namespace Vistaloom
