/*
 * Moves each pixel away from its luminance, or towards it for a negative Amount, by a factor that
 * depends on how muted the pixel is and how close its hue is to skin. Realize does nothing at
 * Amount 0.
 */
#include "Imaging/Effects/BuiltIn/VibranceEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = VibranceEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    static constexpr float SkinHue = 25.0F / 360;
    if (effect.Amount == 0)
        return;
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    graph.MapPixels([amount = float(effect.Amount), protection = effect.PreserveSkinTones ? 0.75F : 0.0F,
                     weights = graph.LuminanceWeights()](Pixel& p) {
        // Tiny keeps black from dividing by zero.
        const float muted = 1 - Clamp(Chroma(p.Color) / Max(Brightest(p.Color), Tiny));
        // Hues are fractions of a turn. Within 10 degrees of SkinHue skin is 1, and it falls to 0
        // at 35 degrees.
        const float skin = 1 - SmoothStep(10.0F / 360, 35.0F / 360, std::abs(HueDistance(SkinHue, HueOf(p.Color))));
        // With Amount 1 and muted 0.5 the factor is 1.5, but only 1.125 for a fully protected skin
        // hue. Amount -1 cannot take it below 0, so hues never flip.
        p.Color = Mix(Rgb(Dot(p.Color, weights)), p.Color, 1 + amount * muted * (1 - protection * skin));
    });
}

} // namespace

const EffectDescriptor& VibranceEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::PreserveSkinTones>("PreserveSkinTones"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Vibrance", "6a7cce87-21a7-4a65-973e-85d995fa5829", parameters);
    return descriptor;
}

} // namespace Vistaloom
