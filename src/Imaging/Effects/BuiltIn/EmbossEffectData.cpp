/*
 * Renders brightness as a lit grey relief. Realize takes the slope along the light's direction and
 * shows its luminance around middle grey, with the picture's own alpha.
 */
#include "Imaging/Effects/BuiltIn/EmbossEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = EmbossEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    const auto image = graph.SharedImage();
    // This direction points away from the light, with rows counting downwards. Brightness that
    // rises along it faces the light and turns out bright.
    const auto slope = Derivative(graph, Premultiplied(graph, image), -std::cos(effect.Angle), std::sin(effect.Angle));
    graph.SetImage(graph.Combine(
        image, slope, [weights = graph.LuminanceWeights() * float(effect.Amount)](Pixel& p, const Pixel& rise) {
            // Flat areas give 0.5. At an Amount of 3, a luminance rise of 0.1 gives 0.8.
            p.Color = Clamp(0.5F + Dot(rise.Color, weights));
        }));
}

} // namespace

const EffectDescriptor& EmbossEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", 0, Data::MaxAmount),
        Parameter<&Data::Angle>("Angle"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Emboss", "d30b7bbb-1a6d-4584-a2d4-033375fa2611", parameters);
    return descriptor;
}

} // namespace Vistaloom
