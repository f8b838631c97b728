/*
 * Adds back, Amount times over, the difference between the picture and a slightly blurred copy of
 * it. Realize needs the same image twice, as the input of the blur and as the side that gets
 * sharpened, and leaves the graph untouched when Amount is 0.
 */
#include "Imaging/Effects/BuiltIn/SharpenEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = SharpenEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    constexpr double Radius = 3;
    if (effect.Amount == 0)
        return;
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    const auto image = graph.SharedImage();
    // The detail of an edge is fainter at a reduced level, by about as much as its blur is.
    const auto threshold = float(effect.Threshold / 4 * graph.ScaleX());
    // The largest deviation of the three channels, up or down, sets one common weight, so the
    // detail keeps its colour. At ScaleX 1 a Threshold of 0.4 becomes 0.1: detail up to 0.05 is
    // ignored, and from 0.1 on it counts in full.
    const auto sharpen = [threshold, amount = float(effect.Amount)](Pixel& p, const Pixel& blurred) {
        const Rgb detail = p.Color - blurred.Color;
        const float size = Max(Brightest(detail), -Darkest(detail));
        p.Color = p.Color + detail * (amount * SmoothStep(threshold / 2, threshold, size));
    };
    graph.SetImage(graph.Combine(image, BlurImage(graph, image, Radius), sharpen));
}

} // namespace

const EffectDescriptor& SharpenEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::Threshold>("Threshold", Data::MinThreshold, Data::MaxThreshold),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Sharpen", "ce7d0d5f-3a79-4538-8349-02ea612169b8", parameters);
    return descriptor;
}

} // namespace Vistaloom
