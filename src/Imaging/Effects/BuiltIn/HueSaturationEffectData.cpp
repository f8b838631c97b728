/*
 * Shifts hue, saturation and lightness by the totals of a list of adjustments. Sum folds the list
 * into one number for all colours and a table over hue, once for each of the three amounts, so the
 * work per pixel does not grow with the list. Realize then applies hue, saturation and lightness
 * in that order.
 */
#include "Imaging/Effects/BuiltIn/HueSaturationEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"
#include "Imaging/Effects/Graph/LookupTable.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = HueSaturationEffectData;

using Adjustment = HueSaturationEffectAdjustmentData;

// A trapezoid over hue: 1 between start and end, falling in straight ramps to 0 at the feather
// limits. The distance is doubled because the limits are in half turns. With a feather start of
// -1/4 and a start of -1/12, an x of -1/6 weighs 0.5.
double Weight(const Adjustment& band, float hue) {
    const double x = 2 * HueDistance(float(band.HueRangeCenterHue), hue);
    if (x < band.HueFeatherStart || x > band.HueFeatherEnd)
        return 0;
    // If the feather start equals the start, no x gets here, so the ramp never divides by 0. The
    // same holds for the other end.
    if (x < band.HueStart)
        return (x - band.HueFeatherStart) / (band.HueStart - band.HueFeatherStart);
    return x <= band.HueEnd ? 1 : (band.HueFeatherEnd - x) / (band.HueFeatherEnd - band.HueEnd);
}

/// One of the three amounts, summed over the adjustments.
struct Amount {
    float OfAllColors;
    LookupTable OfHue;
};

Amount Sum(const Data& effect, EffectGraph& graph, double Adjustment::* amount) {
    // The two groups are disjoint. Adjustments of all channels count in full whatever the hue,
    // which is why 0 can be passed for them.
    const auto sum = [&](bool ofAll, float hue) {
        double total = 0;
        for (const Adjustment& band : effect.Adjustments)
            if ((band.Channel == HueSaturationEffectChannel::AllChannels) == ofAll)
                total += band.*amount * (ofAll ? 1 : Weight(band, hue));
        return float(total);
    };
    return {sum(true, 0), LookupTable(graph, [&](float hue) { return sum(false, hue); })};
}

void Realize(const Data& effect, EffectGraph& graph) {
    if (effect.Adjustments.empty())
        return;
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    graph.MapPixels([turn = Sum(effect, graph, &Adjustment::HueAmount),
                     saturation = Sum(effect, graph, &Adjustment::SaturationAmount),
                     lightness = Sum(effect, graph, &Adjustment::LightnessAmount)](Pixel& p) {
        const float hue = HueOf(p.Color);
        const float chroma = Chroma(p.Color);
        const float darkest = Darkest(p.Color);
        const Rgb turned = PureColor(hue + (turn.OfAllColors + turn.OfHue(hue)) / 2) * chroma + darkest;

        const float middle = darkest + chroma / 2;
        const float more = Clamp(saturation.OfAllColors + saturation.OfHue(hue), -1, 1);
        // The greatest stretch about the middle that stays within 0 to 1: a middle of 0.4 with a
        // chroma of 0.2 allows 0.8 / 0.2 = 4. The floor of 1 keeps colours already out of range
        // from losing saturation.
        const float fullySaturated = Max(2 * Min(middle, 1 - middle) / Max(chroma, Tiny), 1);
        const Rgb saturated = Mix(Rgb(middle), turned, more < 0 ? 1 + more : Min(1 + 2 * more, fullySaturated));

        // Greys belong to no band, whatever hue their noise has.
        const float lighter = Clamp(lightness.OfAllColors + lightness.OfHue(hue) * SmoothStep(0, 0.2F, chroma), -1, 1);
        // The sign picks white or black and the size how far to go: -0.25 goes a quarter of the
        // way to black.
        p.Color = Mix(saturated, lighter > 0 ? 1.0F : 0.0F, std::abs(lighter));
    });
}

} // namespace

const EffectDescriptor& HueSaturationEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Adjustments>("Adjustments"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("HueSaturation", "ae634fbc-06e4-43f4-86ce-882744f2b8ed", parameters);
    return descriptor;
}

} // namespace Vistaloom
