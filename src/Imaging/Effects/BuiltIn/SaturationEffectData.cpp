/*
 * Scales how far each channel lies from the pixel's luminance, with one factor per channel.
 * Realize picks the three factors by mode and gives the graph a function that applies them to a
 * pixel; Describe binds it to the fields and their limits.
 */
#include "Imaging/Effects/BuiltIn/SaturationEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = SaturationEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    Rgb amounts = float(effect.Amount);
    // AllColors needs no branch, because all three factors already hold Amount.
    if (effect.SaturationTarget == SaturationEffectDataTarget::RgbChannels) {
        amounts = {float(effect.AmountR), float(effect.AmountG), float(effect.AmountB)};
    } else if (effect.SaturationTarget == SaturationEffectDataTarget::GivenColor) {
        const Pixel target = graph.ToSpace(effect.TargetColor, effect.TargetColorColorSpace);
        // The target's channels, cut to 0..1 and weighted by its alpha, decide how far each factor
        // moves from 1 to Amount. With Amount 2 and a target of opaque (1, 0, 0) the factors are
        // 2, 1 and 1.
        amounts = Mix(Rgb(1), amounts, Clamp(target.Color) * target.Alpha);
    }
    graph.MapPixels([amounts, weights = graph.LuminanceWeights(), clamp = effect.ClampOutput](Pixel& p) {
        // A factor above 1 goes past the original colour and may leave 0..1: luminance 0.5,
        // channel 0.8 and factor 2 give 1.1.
        p.Color = ClampIf(clamp, Mix(Rgb(Dot(p.Color, weights)), p.Color, amounts));
    });
}

} // namespace

const EffectDescriptor& SaturationEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::AmountR>("AmountR", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::AmountG>("AmountG", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::AmountB>("AmountB", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::SaturationTarget>("SaturationTarget"),
        Parameter<&Data::TargetColor>("TargetColor"),
        Parameter<&Data::TargetColorColorSpace>("TargetColorColorSpace"),
        Parameter<&Data::ClampOutput>("ClampOutput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Saturation", "a0cadd91-7575-4323-aab6-00ae7cb5b48a", parameters);
    return descriptor;
}

} // namespace Vistaloom
