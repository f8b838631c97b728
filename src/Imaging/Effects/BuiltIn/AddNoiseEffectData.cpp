/*
 * Builds noise from up to three octaves, blurs their sum and adds it to the image's colour,
 * leaving alpha alone. `Realize` chains the octaves: each `AddOctave` takes the node of the one
 * before and adds a finer, weaker grid of random colours, the first starting from a null node.
 * Every random value comes from hashing a grid position with the octave's seed, so nothing is kept
 * between pixels.
 */
#include "Imaging/Effects/BuiltIn/AddNoiseEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = AddNoiseEffectData;

constexpr int OctaveCount = 3;

/// Three independent numbers from -1/2 to 1/2.
VISTALOOM_INLINE Rgb RandomColor(int x, int y, std::uint32_t seed) {
    // Three fields of 10 bits are cut from the hash; 0 becomes -1/2 and 1023 becomes 1/2. The
    // masks also drop the sign bits that shifting a negative number brings in.
    const auto bits = std::int32_t(Hash(x, y, seed));
    return Rgb(float(bits & 1023), float(bits >> 10 & 1023), float(bits >> 20 & 1023)) * (1.0F / 1023) - 0.5F;
}

/// Adds random values on a grid, smoothly interpolated.
EffectNodePtr AddOctave(EffectGraph& graph, const EffectNodePtr& sum, QSizeF grain, double amplitude,
                        std::uint32_t seed) {
    // Grains smaller than a pixel of this level would average out, so they are drawn a pixel large and fainter.
    grain = grain.expandedTo({1, 1});
    const QSizeF drawn = grain.expandedTo({1 / graph.ScaleX(), 1 / graph.ScaleY()});
    // At a scale of 1/4, a grain of 2 by 2 is drawn 4 by 4, and the weight is halved: the root of
    // 2/4 * 2/4.
    const auto weight = float(amplitude * std::sqrt(grain.width() / drawn.width() * grain.height() / drawn.height()));
    const Vector2 scale(1 / drawn.width(), 1 / drawn.height());
    return graph.Map(sum, [=](Pixel& p, float x, float y) {
        // The half puts each random value at the centre of its grain: with grains 4 wide, x = 2
        // gives u = 0.
        const float u = x * scale.X - 0.5F;
        const float v = y * scale.Y - 0.5F;
        // `floor` rather than a bare cast, since u is negative in the first half grain and must
        // fall in cell -1, not 0.
        const int left = int(std::floor(u));
        const int top = int(std::floor(v));
        const float across = SmoothStep(0, 1, Fraction(u));
        const Rgb upper = Mix(RandomColor(left, top, seed), RandomColor(left + 1, top, seed), across);
        const Rgb lower = Mix(RandomColor(left, top + 1, seed), RandomColor(left + 1, top + 1, seed), across);
        p.Color = p.Color + Mix(upper, lower, SmoothStep(0, 1, Fraction(v))) * weight;
    });
}

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    // The octaves' amplitudes go as 1, Detail and Detail squared, so this is the sum of their
    // squares, and dividing by its root keeps the overall strength independent of Detail. With
    // Intensity 0.2 and Detail 0.5 they are about 0.175, 0.087 and 0.044.
    const double power = 1 + std::pow(effect.Detail, 2) + std::pow(effect.Detail, 4);
    double amplitude = effect.Intensity / std::sqrt(power);
    QSizeF grain(effect.NoiseSize.Width, effect.NoiseSize.Height);
    EffectNodePtr noise;
    // The first octave is made even at zero amplitude, so that the blur and `Combine` get a node;
    // a Detail of 0 ends the loop after it.
    for (int octave = 0; octave < OctaveCount && (!noise || amplitude > 0); ++octave) {
        noise = AddOctave(graph, noise, grain, amplitude, Hash(octave, 0, effect.NoiseSeed));
        amplitude *= effect.Detail;
        grain /= 2;
    }
    const double sigma = effect.NoiseBlurRadius * SigmaPerRadius;
    noise = GaussianBlur(graph, noise, sigma * graph.ScaleX(), sigma * graph.ScaleY());
    graph.SetImage(graph.Combine(graph.Image(), noise,
                                 [isGray = effect.Grayscale, clamp = effect.ClampInput](Pixel& p, const Pixel& n) {
                                     // Grey noise takes the green value for all three channels.
                                     // Only the input is clamped, so the sum may still leave the
                                     // range.
                                     p.Color = ClampIf(clamp, p.Color) + Choose(isGray, n.Color.G, n.Color);
                                 }));
}

} // namespace

const EffectDescriptor& AddNoiseEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Grayscale>("Grayscale"),
        Parameter<&Data::Intensity>("Intensity", Data::MinIntensity, Data::MaxIntensity),
        Parameter<&Data::NoiseSize>("NoiseSize"),
        Parameter<&Data::Detail>("Detail", Data::MinDetail, Data::MaxDetail),
        Parameter<&Data::NoiseBlurRadius>("NoiseBlurRadius", Data::MinNoiseBlurRadius, Data::MaxNoiseBlurRadius),
        Parameter<&Data::NoiseSeed>("NoiseSeed"),
        Parameter<&Data::ClampInput>("ClampInput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("AddNoise", "480dff9a-8cc7-43c4-b537-24900be7f1b4", parameters);
    return descriptor;
}

} // namespace Vistaloom
