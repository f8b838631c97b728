/*
 * Converts the image between the sRGB and scRGB profiles, in the direction that Invert selects.
 * Realize replaces only the graph's image and makes no call to UseGamma, since the numbers are
 * meant to change while the working space does not.
 */
#include "Imaging/Effects/BuiltIn/SrgbToScRgbEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = SrgbToScRgbEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    const auto curved = ColorProfile::Srgb();
    const auto linear = ColorProfile::ScRgb();
    graph.SetImage(effect.Invert ? graph.Convert(graph.Image(), linear, curved)
                                 : graph.Convert(graph.Image(), curved, linear));
}

} // namespace

const EffectDescriptor& SrgbToScRgbEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Invert>("Invert"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("SrgbToScRgb", "dc4208fc-5b22-45e3-bcf7-627a3ab937b1", parameters);
    return descriptor;
}

} // namespace Vistaloom
