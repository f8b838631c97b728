/*
 * Scales linear light by a power of two, with an optional clamp of the result.
 */
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = ExposureEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // An Amount of 0 is a gain of 1, but the clamp can still change pixels.
    if (effect.Amount == 0 && !effect.ClampOutput)
        return;
    graph.UseGamma(CustomEffectColorSpaceGamma::G10);
    // One stop doubles: 0.6 becomes 1.2, or 1 when clamped. The limits of 5 stops give gains from
    // 1/32 to 32.
    graph.MapPixels([gain = float(std::exp2(effect.Amount)), clamp = effect.ClampOutput](Pixel& p) {
        p.Color = ClampIf(clamp, p.Color * gain);
    });
}

} // namespace

const EffectDescriptor& ExposureEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::ClampOutput>("ClampOutput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Exposure", "fd9a0cc3-64d2-4fbe-b1e4-b8239761ca0d", parameters);
    return descriptor;
}

} // namespace Vistaloom
