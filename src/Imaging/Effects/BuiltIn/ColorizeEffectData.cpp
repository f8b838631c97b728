/*
 * Recolours the picture by blending one colour into it with a hue, saturation or luminosity
 * formula. Realize sets the gamma and picks the formula, and Colorize applies it to the pixels.
 * Alpha is left alone.
 */
#include "Imaging/Effects/BuiltIn/ColorizeEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/BlendFormulas.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = ColorizeEffectData;

// The mode is a template argument, so the formula is chosen once per run and not for each pixel.
template <BlendEffectBlendMode Mode>
void Colorize(const Data& effect, EffectGraph& graph) {
    const Pixel color = graph.ToSpace(effect.Color, effect.ColorColorSpace);
    // The colour's own alpha weakens the effect: an Amount of 0.5 with an alpha of 0.5 mixes in a
    // quarter.
    graph.MapPixels([color, amount = float(effect.Amount) * color.Alpha, clamp = effect.ClampInput](Pixel& p) {
        // The clamped input is also the base of the mix, so ClampInput changes out-of-range
        // colours even at an Amount of 0.
        const Rgb input = ClampIf(clamp, p.Color);
        p.Color = Mix(input, BlendColors<Mode>(input, color.Color), amount);
    });
}

void Realize(const Data& effect, EffectGraph& graph) {
    // Has to precede Colorize, which converts the colour to the graph's space.
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    switch (effect.Mode) {
    case ColorizeEffectMode::HueAndSaturation: return Colorize<BlendEffectBlendMode::Color>(effect, graph);
    case ColorizeEffectMode::Hue: return Colorize<BlendEffectBlendMode::Hue>(effect, graph);
    case ColorizeEffectMode::Saturation: return Colorize<BlendEffectBlendMode::Saturation>(effect, graph);
    case ColorizeEffectMode::Luminosity: return Colorize<BlendEffectBlendMode::Luminosity>(effect, graph);
    }
}

} // namespace

const EffectDescriptor& ColorizeEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Amount>("Amount", Data::MinAmount, Data::MaxAmount),
        Parameter<&Data::Mode>("Mode"),
        Parameter<&Data::Color>("Color"),
        Parameter<&Data::ColorColorSpace>("ColorColorSpace"),
        Parameter<&Data::ClampInput>("ClampInput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Colorize", "ddc7d351-9710-4999-b3b0-5c319e805978", parameters);
    return descriptor;
}

} // namespace Vistaloom
