/*
 * Squeezes light above an output peak into range with a tone curve. Realize brings the input and
 * output peaks into the encoding that the pixels have, tabulates the curve and applies the table
 * either to each channel or to the luminance of a pixel, depending on the curve. InputPeak and
 * Weights resolve the modes that choose where the input peak and the luminance coefficients come
 * from.
 */
#include "Imaging/Effects/BuiltIn/HdrToneMapExtraEffectData.h"

#include "Imaging/Color/ToneMapping.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"
#include "Imaging/Effects/Graph/LookupTable.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = HdrToneMapExtraEffectData;

// Measures only in the modes that need it, and twice for the minimum. Manual leaves the switch and
// takes the stored number.
float InputPeak(const Data& effect, EffectGraph& graph) {
    const auto measure = [&](bool beforeEffects) {
        return graph.MeasurePeak(effect.ToneMappingPrecision, beforeEffects);
    };
    switch (effect.InputLuminanceMode) {
    case HdrToneMapInputLuminanceMode::Current: return measure(false);
    case HdrToneMapInputLuminanceMode::BeforeEffects: return measure(true);
    case HdrToneMapInputLuminanceMode::MinOfCurrentAndBeforeEffects: return Min(measure(false), measure(true));
    case HdrToneMapInputLuminanceMode::Manual: break;
    }
    return effect.InputMaxPcsLuminance;
}

Rgb Weights(const Data& effect, const EffectGraph& graph) {
    const Vector3 given = effect.LuminanceCoefficients;
    switch (effect.LuminanceCoefficientsMode) {
    case EffectLuminanceCoefficientsMode::Specify: return {given.X, given.Y, given.Z};
    case EffectLuminanceCoefficientsMode::Srgb: return SrgbLuminanceWeights();
    case EffectLuminanceCoefficientsMode::Auto: break;
    }
    return graph.LuminanceWeights();
}

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(effect.EffectColorSpaceGamma);
    // A peak is converted as a grey, so one channel can stand for all three. The floor keeps an
    // output peak of 0 from making the table position of black 0 / 0.
    const auto encoded = [&](float light) {
        return Max(graph.ToSpace({light, light, light, 1}, CanvasColorSpace::ScRgb).Color.G, 1e-3F);
    };
    const float peak = encoded(effect.OutputMaxPcsLuminance);
    // The two enumerations list the same curves in the same order, but the other starts with None.
    const ToneMapping mapping{HdrToneMappingOption(int(effect.ToneMapEffectType) + 1),
                              encoded(InputPeak(effect, graph)), peak};
    // A measured white may be a rounding error above 1.
    if (!mapping.ActsPerChannel() && mapping.InputPeak <= peak * 1.001F)
        return;

    // The table covers all light from none to infinite, most finely in the dark.
    const LookupTable table(graph, [&](float u) { return mapping.Map(peak * u * u / Max(1 - u * u, Tiny)); });
    // Undoes the spacing of the table: with a peak of 1, light of 3 is looked up at u = sqrt(3 /
    // 4), where the table holds the curve at 0.75 / 0.25 = 3. The absolute value keeps the divisor
    // from falling below the peak for negative light.
    const auto map = [=](float light)
                         __attribute__((always_inline)) { return table(Sqrt(light / (std::abs(light) + peak))); };
    if (mapping.ActsPerChannel())
        return graph.MapPixels([=](Pixel& p) { p.Color = Each(p.Color, map); });
    graph.MapPixels([=, weights = Weights(effect, graph), isHdr = effect.IsToneMapTargetHdr](Pixel& p) {
        // The floor keeps the division by light below finite for black.
        const float light = Max(Dot(p.Color, weights), Tiny);
        const float mapped = map(light);
        const Rgb color = p.Color * (mapped / light);
        // For SDR, a colour too vivid for its brightness fades towards grey until it fits.
        const float fit = Clamp((peak - mapped) / Max(Brightest(color) - mapped, Tiny));
        // With a peak of 1, a mapped light of 0.6 and a brightest channel of 1.4, fit is 0.4 / 0.8
        // = 0.5, which brings that channel to exactly 1.
        p.Color = Mix(Rgb(mapped), color, isHdr ? 1 : fit);
    });
}

} // namespace

const EffectDescriptor& HdrToneMapExtraEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::ToneMapEffectType>("ToneMapEffectType"),
        Parameter<&Data::InputMaxPcsLuminance>("InputMaxPcsLuminance", 0),
        Parameter<&Data::OutputMaxPcsLuminance>("OutputMaxPcsLuminance", 0),
        Parameter<&Data::IsToneMapTargetHdr>("IsToneMapTargetHdr"),
        Parameter<&Data::LuminanceCoefficientsMode>("LuminanceCoefficientsMode"),
        Parameter<&Data::LuminanceCoefficients>("LuminanceCoefficients"),
        Parameter<&Data::InputLuminanceMode>("InputLuminanceMode"),
        Parameter<&Data::ToneMappingPrecision>("ToneMappingPrecision"),
        Parameter<&Data::EffectColorSpaceGamma>("EffectColorSpaceGamma"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("HdrToneMapExtra", "889b8031-c596-42ab-a894-0637add5356b", parameters);
    return descriptor;
}

} // namespace Vistaloom
