/*
 * Multiplies the picture by a colour filter and by a factor that makes up for the light lost.
 * Realize first weakens the filter by Amount and the colour's alpha, and Compensation then
 * measures that weakened filter, so a faint tint is also compensated faintly.
 */
#include "Imaging/Effects/BuiltIn/TintEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = TintEffectData;

// The factor for the filter (0.98, 0.89, 0.75) is 1 / 0.98 in Value mode and 1 / 0.865 in
// Lightness mode. Luminance mode uses the weighted sum of the channels instead.
float Compensation(const Data& effect, const Rgb& filter, const Rgb& weights) {
    // The floor of 0.01 keeps a black filter from dividing by zero and limits the factor to 100.
    const auto inverse = [](float level) { return 1 / Max(level, 0.01F); };
    using enum TintEffectWhiteLevelCompensationMode;
    switch (effect.WhiteLevelCompensationMode) {
    case Value: return inverse(Brightest(filter));
    case Lightness: return inverse((Brightest(filter) + Darkest(filter)) / 2);
    case Luminance: return inverse(Dot(filter, weights));
    // The filter is not measured here, so Amount has to fade the factor itself: a scale of 3 at
    // Amount 0.25 gives 1.5. Negative scales count as 0.
    case Manual: return Mix(1, Max(ToKernelNumber(effect.WhiteLevelScale), 0), float(effect.Amount));
    case None: break;
    }
    return 1;
}

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    const Pixel color = graph.ToSpace(effect.Color, effect.ColorColorSpace);
    const Rgb filter = Mix(Rgb(1), color.Color, float(effect.Amount) * color.Alpha);
    const Rgb scale = filter * Compensation(effect, filter, graph.LuminanceWeights());
    graph.MapPixels([scale, clamp = effect.ClampOutput](Pixel& p) { p.Color = ClampIf(clamp, p.Color * scale); });
}

} // namespace

const EffectDescriptor& TintEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::Color>("Color"),
        Parameter<&Data::ColorColorSpace>("ColorColorSpace"),
        Parameter<&Data::WhiteLevelCompensationMode>("WhiteLevelCompensationMode"),
        Parameter<&Data::WhiteLevelScale>("WhiteLevelScale"),
        Parameter<&Data::ClampOutput>("ClampOutput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Tint", "5c374259-d23e-49bb-b5cc-afa10e6a40e1", parameters);
    return descriptor;
}

} // namespace Vistaloom
