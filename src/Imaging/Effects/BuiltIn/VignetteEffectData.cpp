/*
 * Mixes a colour into each pixel by its distance from the centre, measured so that the fade
 * follows the proportions of the picture. Realize turns Amount into the distance where the fade
 * starts, and Strength and the colour's alpha into its peak.
 */
#include "Imaging/Effects/BuiltIn/VignetteEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = VignetteEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // At 0 the fade would start at 1, which is also where it ends.
    if (effect.Amount == 0)
        return;
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    const Pixel color = graph.ToSpace(effect.Color, effect.ColorColorSpace);
    const Vector2 scale(2.0 / graph.Source().FullSize.width(), 2.0 / graph.Source().FullSize.height());
    graph.MapPixels([=, start = float(1 - effect.Amount),
                     strength = float(effect.Strength) * color.Alpha](Pixel& p, float x, float y) {
        // The position runs from -1 to 1 on both axes, so the distance is 0 at the centre, 1 in
        // the corners and about 0.71 in the middle of an edge. With the defaults the fade starts
        // at 0.4: the middle of an edge takes about 31% of the colour and a corner 60%.
        const float u = x * scale.X - 1;
        const float v = y * scale.Y - 1;
        p.Color = Mix(p.Color, color.Color, strength * SmoothStep(start, 1, Sqrt((u * u + v * v) / 2)));
    });
}

} // namespace

const EffectDescriptor& VignetteEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::Strength>("Strength", Data::MinStrength, Data::MaxStrength),
        Parameter<&Data::Color>("Color"),
        Parameter<&Data::ColorColorSpace>("ColorColorSpace"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Vignette", "4463a973-10c8-461f-aa61-b318ca2c3e79", parameters);
    return descriptor;
}

} // namespace Vistaloom
