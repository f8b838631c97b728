/*
 * Blends each colour with its negative. Realize adds one pixel step, in the non-linear default
 * gamma, and Describe ties Amount to it.
 */
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = InvertEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    // At an amount of 0.5 a channel of 0.2 lands halfway to 0.8, on 0.5. Nothing is clamped, so at
    // 1 a channel of 1.5 becomes -0.5.
    graph.MapPixels([amount = float(effect.Amount)](Pixel& p) { p.Color = Mix(p.Color, 1 - p.Color, amount); });
}

} // namespace

const EffectDescriptor& InvertEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Invert", "70559dfc-e905-4da8-90ee-e82f4e1bcdc4", parameters);
    return descriptor;
}

} // namespace Vistaloom
