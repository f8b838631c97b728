/*
 * Turns hues by multiplying each colour by a 3 by 3 matrix. Realize builds the rows from one
 * angle, and a single pixel step takes the dot product of the colour with each row.
 */
#include "Imaging/Effects/BuiltIn/HueRotationEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = HueRotationEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    if (effect.Amount == 0)
        return;
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    const auto cos = float(std::cos(effect.Amount * std::numbers::pi));
    const auto sin = float(std::sin(effect.Amount * std::numbers::pi));
    // At an Amount of 0.5 the cosine is 0 and the sine 1, which makes the red row {0, 0, 1}. The
    // quarter turn rows each add up to 0 and the others to 1, so greys stay as they are.
    const auto row = [=](const Rgb& identity, const Rgb& quarterTurn) {
        return Mix({0.213F, 0.715F, 0.072F}, identity, cos) + quarterTurn * sin;
    };
    const Rgb red = row({1, 0, 0}, {-0.213F, -0.715F, 0.928F});
    const Rgb green = row({0, 1, 0}, {0.143F, 0.140F, -0.283F});
    const Rgb blue = row({0, 0, 1}, {-0.787F, 0.715F, 0.072F});
    graph.MapPixels([=](Pixel& p) { p.Color = {Dot(p.Color, red), Dot(p.Color, green), Dot(p.Color, blue)}; });
}

} // namespace

const EffectDescriptor& HueRotationEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("HueRotation", "ad52d65b-1192-4dd8-8f26-8e219fd1d879", parameters);
    return descriptor;
}

} // namespace Vistaloom
