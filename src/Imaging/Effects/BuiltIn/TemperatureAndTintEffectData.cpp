/*
 * Multiplies the channels by gains that are powers of two, scaled so that a grey keeps its
 * luminance. With both settings at 0 Realize leaves the graph alone.
 */
#include "Imaging/Effects/BuiltIn/TemperatureAndTintEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = TemperatureAndTintEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    if (effect.Temperature == 0 && effect.Tint == 0)
        return;
    graph.UseGamma(CustomEffectColorSpaceGamma::G10);
    // Temperature 1 gives gains of about (1.52, 1, 0.5), and Tint 1 gives (1, 0.62, 1). The
    // exponents add up, so the gains multiply and stay above 0, and opposite settings give
    // reciprocal gains.
    const Rgb gains = Each(Rgb(0.6F, 0, -1) * float(effect.Temperature) + Rgb(0, -0.7F, 0) * float(effect.Tint), Exp2);
    graph.MapPixels(
        [scale = gains * (1 / Dot(gains, graph.LuminanceWeights()))](Pixel& p) { p.Color = p.Color * scale; });
}

} // namespace

const EffectDescriptor& TemperatureAndTintEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Temperature>("Temperature", Data::MinTemperature, Data::MaxTemperature),
        Parameter<&Data::Tint>("Tint", Data::MinTint, Data::MaxTint),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("TemperatureAndTint", "45dc1239-0537-4902-9078-ce249cca3d0c", parameters);
    return descriptor;
}

} // namespace Vistaloom
