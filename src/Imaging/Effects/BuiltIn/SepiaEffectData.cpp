/*
 * Replaces each pixel by its luminance times a brown tone, then blends that with the original by
 * Amount. Realize works out the tone and the weights once, so that the function run on the pixels
 * only has to mix; Describe publishes Realize with the limits of the fields.
 */
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = SepiaEffectData;

// The factor of 2 puts the plain matrix tone at Intensity 0.5. At 1 the tone goes twice as far
// from white, to about (1.224, 0.98, 0.542).
void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    // What the sepia matrix of W3C Filter Effects makes of grey, at the same brightness.
    const Rgb tone = Mix(Rgb(1), {1.112F, 0.990F, 0.771F}, float(2 * effect.Intensity));
    const Rgb weights = effect.AdjustDefaultWeightsForColorSpace ? graph.LuminanceWeights() : SrgbLuminanceWeights();
    graph.MapPixels(
        [=, amount = float(effect.Amount)](Pixel& p) { p.Color = Mix(p.Color, tone * Dot(p.Color, weights), amount); });
}

} // namespace

const EffectDescriptor& SepiaEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::Intensity>("Intensity", Data::MinIntensity, Data::MaxIntensity),
        Parameter<&Data::AdjustDefaultWeightsForColorSpace>("AdjustDefaultWeightsForColorSpace"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Sepia", "220965a1-d4c0-44c4-be37-0a4a23479d11", parameters);
    return descriptor;
}

} // namespace Vistaloom
