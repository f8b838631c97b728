/*
 * Turns the steepness of each channel into brightness. Realize optionally blurs the picture, takes
 * a horizontal and a vertical derivative, joins them into one slope and mixes white in by that
 * slope. The original image is kept for its alpha and, with OverlayEdges, for its colours.
 */
#include "Imaging/Effects/BuiltIn/EdgeDetectionEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = EdgeDetectionEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    const double sigma = effect.BlurRadius * SigmaPerRadius;
    const auto image = graph.SharedImage();
    const auto smooth =
        graph.Shared(GaussianBlur(graph, Premultiplied(graph, image), sigma * graph.ScaleX(), sigma * graph.ScaleY()));
    // The weight of the outer two of three neighbouring lines: Sobel weighs them 1, 2, 1 over 4,
    // Prewitt equally.
    const float side = effect.Mode == CustomEdgeDetectionEffectMode::Sobel ? 0.25F : 1.0F / 3;
    // The length of the gradient, per channel: slopes of 0.3 and 0.4 give 0.5.
    const auto slopes =
        graph.Combine(Derivative(graph, smooth, 1, 0, side), Derivative(graph, smooth, 0, 1, side),
                      [](Pixel& x, const Pixel& y) { x.Color = Each(x.Color * x.Color + y.Color * y.Color, Sqrt); });
    // The blur flattens the slopes, and the gain makes up for it.
    const auto gain = float(2 * effect.Amount * std::sqrt(1 + sigma * sigma));
    // With an Amount of 2 and no blur the gain is 4. A slope of 0.1 then gives 0.4 on black, or
    // lifts a channel of 0.5 to 0.7 on the picture.
    graph.SetImage(graph.Combine(image, slopes, [gain, overlay = effect.OverlayEdges](Pixel& p, const Pixel& slope) {
        p.Color = Mix(Choose(overlay, p.Color, 0), 1, Clamp(slope.Color * gain));
    }));
}

} // namespace

const EffectDescriptor& EdgeDetectionEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Mode>("Mode"),
        Parameter<&Data::Amount>("Amount", 0, Data::MaxAmount),
        Parameter<&Data::BlurRadius>("BlurRadius", 0, Data::MaxBlurRadius),
        Parameter<&Data::OverlayEdges>("OverlayEdges"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("EdgeDetection", "17799bed-4137-4fd7-b05d-29541fc9d33a", parameters);
    return descriptor;
}

} // namespace Vistaloom
