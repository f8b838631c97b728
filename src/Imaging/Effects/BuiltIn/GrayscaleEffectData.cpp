/*
 * Blends each colour towards a grey made from a weighted sum of its channels. Describe ties the
 * parameters to Realize, which picks one of three sets of weights and adds a single pixel step to
 * the graph.
 */
#include "Imaging/Effects/BuiltIn/GrayscaleEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = GrayscaleEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    const Vector3 given = effect.GrayscaleRgbWeights;
    const Rgb standard = effect.AdjustDefaultWeightsForColorSpace ? graph.LuminanceWeights() : SrgbLuminanceWeights();
    // Custom weights make the colour space flag irrelevant. They are used as given, so a set that
    // does not add up to 1 changes brightness too: three weights of 0.5 turn a grey of 0.4 into
    // 0.6.
    const Rgb weights = effect.UseDefaultGrayscaleRgbWeights ? standard : Rgb(given.X, given.Y, given.Z);
    graph.MapPixels(
        [weights, amount = float(effect.Amount)](Pixel& p) { p.Color = Mix(p.Color, Dot(p.Color, weights), amount); });
}

} // namespace

const EffectDescriptor& GrayscaleEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::UseDefaultGrayscaleRgbWeights>("UseDefaultGrayscaleRgbWeights"),
        Parameter<&Data::AdjustDefaultWeightsForColorSpace>("AdjustDefaultWeightsForColorSpace"),
        Parameter<&Data::GrayscaleRgbWeights>("GrayscaleRgbWeights", 0, 1),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Grayscale", "2dc81609-37aa-478a-aadd-d7acdba6c00e", parameters);
    return descriptor;
}

} // namespace Vistaloom
