/*
 * Fades a picture by scaling its alpha in one pixel step, which Realize adds and Describe ties to
 * Amount.
 */
#include "Imaging/Effects/BuiltIn/OpacityEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = OpacityEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // Colour is untouched, so no gamma is chosen. Translucency adds up: alpha of 0.5 at an amount
    // of 0.4 becomes 0.2.
    graph.MapPixels([amount = float(effect.Amount)](Pixel& p) { p.Alpha *= amount; });
}

} // namespace

const EffectDescriptor& OpacityEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Opacity", "be732e66-5d0f-46fa-bef2-6caf0f741956", parameters);
    return descriptor;
}

} // namespace Vistaloom
