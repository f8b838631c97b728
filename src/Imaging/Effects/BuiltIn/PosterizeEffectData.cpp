/*
 * Reduces each channel to a few evenly spaced levels. Realize settles the number of levels per
 * channel and adds one pixel step that rounds to them.
 */
#include "Imaging/Effects/BuiltIn/PosterizeEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = PosterizeEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(effect.EffectColorSpaceGamma);
    const Rgb given(float(effect.RedValueCount), float(effect.GreenValueCount), float(effect.BlueValueCount));
    // The shared count is the mean, rounded to a whole number: 2, 4 and 5 give 4.
    const Rgb counts = effect.UniformRgb ? std::nearbyint(Dot(given, 1) / 3) : given;
    graph.MapPixels([counts](Pixel& p) {
        // With 4 levels, 0.6 falls in band 2 and becomes 2/3. An input of 1 would give 4/3, which
        // the clamp brings back to 1. A count of 1 would divide by 0.
        p.Color =
            Each(p.Color, counts, [](float x, float count) { return Clamp(std::floor(x * count) / (count - 1)); });
    });
}

} // namespace

const EffectDescriptor& PosterizeEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::UniformRgb>("UniformRgb"),
        Parameter<&Data::RedValueCount>("RedValueCount", Data::MinValueCount, Data::MaxValueCount),
        Parameter<&Data::GreenValueCount>("GreenValueCount", Data::MinValueCount, Data::MaxValueCount),
        Parameter<&Data::BlueValueCount>("BlueValueCount", Data::MinValueCount, Data::MaxValueCount),
        Parameter<&Data::EffectColorSpaceGamma>("EffectColorSpaceGamma"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Posterize", "8edeada7-3f10-49db-8506-95dcc00a0a59", parameters);
    return descriptor;
}

} // namespace Vistaloom
