/*
 * Multiplies the colour by X / Y in the gamma that the effect asks for, and clamps the result on
 * request. Realize skips the work only when neither step would change anything.
 */
#include "Imaging/Effects/BuiltIn/WhiteLevelScaleEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = WhiteLevelScaleEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // A small Y can make the ratio enormous, so it is capped at Largest. The parameter list sets a
    // minimum for Y, which keeps the divisor above 0.
    const float gain = Min(effect.AmountRatio.X / effect.AmountRatio.Y, Largest);
    // A gain of 1 is not enough to stop here, because clamping still cuts values outside the
    // range.
    if (gain == 1 && !effect.ClampOutput)
        return;
    graph.UseGamma(effect.EffectColorSpaceGamma);
    graph.MapPixels([gain, clamp = effect.ClampOutput](Pixel& p) { p.Color = ClampIf(clamp, p.Color * gain); });
}

} // namespace

const EffectDescriptor& WhiteLevelScaleEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::AmountRatio>("AmountRatio", 0).WithMinY(Data::MinAmountRatioDenominator),
        Parameter<&Data::ClampOutput>("ClampOutput"),
        Parameter<&Data::EffectColorSpaceGamma>("EffectColorSpaceGamma"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("WhiteLevelScale", "f7150b39-8001-4ba4-ac4a-3182ab37a5e8", parameters);
    return descriptor;
}

} // namespace Vistaloom
