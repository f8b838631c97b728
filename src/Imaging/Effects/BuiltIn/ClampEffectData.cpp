/*
 * Holds every channel between a start and an end. Realize packs the limits into two pixels, one of
 * lower and one of upper bounds, and clamps the picture between them. It picks no gamma of its
 * own, so the limits apply to the values as the graph holds them.
 */
#include "Imaging/Effects/BuiltIn/ClampEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = ClampEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    const auto limit = [&](double red, double green, double blue, double alpha) {
        const Rgb color(ToKernelNumber(red), ToKernelNumber(green), ToKernelNumber(blue));
        // Uniform limits are the mean of the three: starts of 0, 0.3 and 0.6 all become 0.3. Alpha
        // keeps its own limit in both cases.
        return Pixel{effect.UniformRgb ? Dot(color, 1) / 3 : color, ToKernelNumber(alpha)};
    };
    const Pixel start =
        limit(effect.ClampRedStart, effect.ClampGreenStart, effect.ClampBlueStart, effect.ClampAlphaStart);
    const Pixel end = limit(effect.ClampRedEnd, effect.ClampGreenEnd, effect.ClampBlueEnd, effect.ClampAlphaEnd);
    graph.MapPixels(
        [=](Pixel& p) { p = {Clamp(p.Color, start.Color, end.Color), Clamp(p.Alpha, start.Alpha, end.Alpha)}; });
}

} // namespace

const EffectDescriptor& ClampEffectData::Describe() {
    // Each end is tied to its start by name, so a renamed start must be renamed there too. Ordered
    // pairs also have ordered means, which keeps the uniform range valid.
    static const std::vector parameters{
        Parameter<&Data::UniformRgb>("UniformRgb"),
        Parameter<&Data::ClampRedStart>("ClampRedStart"),
        Parameter<&Data::ClampRedEnd>("ClampRedEnd").NotBelow("ClampRedStart"),
        Parameter<&Data::ClampGreenStart>("ClampGreenStart"),
        Parameter<&Data::ClampGreenEnd>("ClampGreenEnd").NotBelow("ClampGreenStart"),
        Parameter<&Data::ClampBlueStart>("ClampBlueStart"),
        Parameter<&Data::ClampBlueEnd>("ClampBlueEnd").NotBelow("ClampBlueStart"),
        Parameter<&Data::ClampAlphaStart>("ClampAlphaStart"),
        Parameter<&Data::ClampAlphaEnd>("ClampAlphaEnd").NotBelow("ClampAlphaStart"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Clamp", "a68edcee-cce6-47fc-94b7-a676debf45f4", parameters);
    return descriptor;
}

} // namespace Vistaloom
