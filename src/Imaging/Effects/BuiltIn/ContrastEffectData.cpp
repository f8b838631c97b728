/*
 * Changes contrast around a middle grey of 0.5, which stays where it is. Negative amounts mix
 * towards grey in a straight line, positive ones follow an S-curve, and 0 leaves only the optional
 * clamp.
 */
#include "Imaging/Effects/BuiltIn/ContrastEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = ContrastEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    if (effect.ClampInput)
        graph.MapPixels([](Pixel& p) { p.Color = Clamp(p.Color); });
    // The slope falls to 0.25 at -1, never to flat grey: 0.9 then becomes 0.6.
    if (effect.Amount < 0) {
        graph.MapPixels(
            [slope = float(1 + 0.75 * effect.Amount)](Pixel& p) { p.Color = Mix(Rgb(0.5F), p.Color, slope); });
    } else if (effect.Amount > 0) {
        graph.MapPixels([slope = float(std::pow(3, effect.Amount))](Pixel& p) {
            // Raises the ratio (1 - x) / x to the slope. At an Amount of 1 the slope is 3, and
            // 0.75 becomes 27/28, about 0.96. Tiny keeps the ratio finite, and what lay outside
            // the range is added back, so 1.2 stays near 1.2.
            p.Color = Each(p.Color, [slope](float x) {
                const float inside = Clamp(x, Tiny, 1 - Tiny);
                return 1 / (1 + Exp2(slope * Log2((1 - inside) / inside))) + (x - inside);
            });
        });
    }
}

} // namespace

const EffectDescriptor& ContrastEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::ClampInput>("ClampInput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Contrast", "700db965-6a2d-4bbc-b4cd-6777803f6f42", parameters);
    return descriptor;
}

} // namespace Vistaloom
