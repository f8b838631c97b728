/*
 * Changes the exposure of each pixel by an amount that depends on how bright its surroundings are.
 * Realize blurs the shared input to get those surroundings and combines the blurred and the sharp
 * image into the result. An optional clamp follows as a step of its own, and Describe ties the
 * parameters to Realize.
 */
#include "Imaging/Effects/BuiltIn/HighlightsAndShadowsEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = HighlightsAndShadowsEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(effect.EffectColorSpaceGamma);
    // With all three at 0 the adjustment would change nothing, so the blur is spared. The clamp
    // below still applies.
    if (effect.Highlights != 0 || effect.Shadows != 0 || effect.Clarity != 0) {
        const auto image = graph.SharedImage();
        const auto adjust = [weights = graph.LuminanceWeights(), highlights = float(effect.Highlights),
                             shadows = float(effect.Shadows),
                             clarity = float(effect.Clarity)](Pixel& p, const Pixel& around) {
            const float own = Clamp(Dot(p.Color, weights));
            const float detail = own - Clamp(Dot(around.Color, weights));
            // A pixel that is far from its surroundings lies across an edge from them; following them would give a
            // halo.
            const float region = own - detail / (1 + 5 * std::abs(detail));
            // Small differences make region follow the surroundings, large ones the pixel itself:
            // beside surroundings of 0.5, a pixel of 0.52 gets about 0.502, but one of 0.9 gets
            // about 0.77.
            const float dark = 1 - region;
            // The powers keep each amount to its own end of the range. At a region of 0.5, full
            // shadows add only 1.3 / 8 = 0.16 stops and full highlights 0.45 / 4 = 0.11.
            const float stops = 1.3F * shadows * dark * dark * dark + 0.45F * highlights * region * region;
            // The clarity term fades to 0 at black and white and is strongest at an own of 0.5.
            p.Color = (p.Color + clarity * (own - region) * 4 * own * (1 - own)) * Exp2(stops);
        };
        graph.SetImage(graph.Combine(image, BlurImage(graph, image, effect.TransitionRadius), adjust));
    }
    if (effect.ClampOutput) {
        const float start = ToKernelNumber(effect.ClampOutputStart);
        // An end below the start is raised to it, so the range is never reversed.
        const float end = Max(ToKernelNumber(effect.ClampOutputEnd), start);
        graph.MapPixels([=](Pixel& p) { p.Color = Clamp(p.Color, start, end); });
    }
}

} // namespace

const EffectDescriptor& HighlightsAndShadowsEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Highlights>("Highlights", Data::MinHighlights, Data::MaxHighlights),
        Parameter<&Data::Shadows>("Shadows", Data::MinShadows, Data::MaxShadows),
        Parameter<&Data::Clarity>("Clarity", Data::MinClarity, Data::MaxClarity),
        Parameter<&Data::TransitionRadius>("TransitionRadius", 0, Data::MaxTransitionRadius),
        Parameter<&Data::ClampOutput>("ClampOutput"),
        Parameter<&Data::ClampOutputStart>("ClampOutputStart"),
        Parameter<&Data::ClampOutputEnd>("ClampOutputEnd"),
        Parameter<&Data::EffectColorSpaceGamma>("EffectColorSpaceGamma"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("HighlightsAndShadows", "92f777c1-26d7-47d9-aad2-78fb92d95f66", parameters);
    return descriptor;
}

} // namespace Vistaloom
