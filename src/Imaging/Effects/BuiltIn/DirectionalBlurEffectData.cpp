/*
 * Smears the picture along one line. Realize turns radius and angle into a vector one standard
 * deviation long and hands it to LineBlur.
 */
#include "Imaging/Effects/BuiltIn/DirectionalBlurEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = DirectionalBlurEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    if (effect.BlurRadius == 0)
        return;
    const double sigma = effect.BlurRadius * SigmaPerRadius;
    const double x = sigma * std::cos(effect.Angle) * graph.ScaleX();
    // The angle runs anticlockwise but rows count downwards, hence the minus: a quarter turn
    // points straight up. Each axis has its own scale.
    const double y = -sigma * std::sin(effect.Angle) * graph.ScaleY();
    // Blurring premultiplied colour keeps transparent pixels from tinting their neighbours.
    graph.SetImage(Unpremultiplied(graph, LineBlur(graph, Premultiplied(graph, graph.SharedImage()), x, y)));
}

} // namespace

const EffectDescriptor& DirectionalBlurEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::BlurRadius>("BlurRadius", 0, Data::MaxBlurRadius),
        Parameter<&Data::Angle>("Angle"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("DirectionalBlur", "9c495960-70c7-49a7-bff8-571b62050f03", parameters);
    return descriptor;
}

} // namespace Vistaloom
