// What the colour-management and soft-proofing effects have in common.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

class ColorTransform;

struct ColorConversion {
    /// An RGB space, as which the image's numbers are read.
    ColorProfilePtr Source;
    ColorProfilePtr Target;
    double BlackPointCompensation = 0;
    bool DisableBuiltInWhiteLevelScale = false;
    float SpecifiedWhiteLevelScale = 0;
    HdrToneMappingOption ToneCurve = HdrToneMappingOption::None;
    HdrToneMappingPrecision Precision = HdrToneMappingPrecision::Approximate;
    CustomRenderingIntentOption SourceIntent = CustomRenderingIntentOption::RelativeColorimetric;
    CustomRenderingIntentOption TargetIntent = CustomRenderingIntentOption::Auto;
    /// When set, the pixels go on from the target to the working space. It must be for a target that is not RGB.
    std::optional<CustomRenderingIntentOption> ReturnIntent;

    template <class Effect>
    static ColorConversion Of(const Effect& effect, ColorProfilePtr source, ColorProfilePtr target) {
        return {std::move(source),
                std::move(target),
                effect.BlackPointCompensation,
                effect.DisableBuiltInWhiteLevelScale,
                effect.SpecifiedWhiteLevelScale,
                effect.HdrToneMapping,
                effect.HdrToneMappingPrecision};
    }
};

/// A round trip through a space that is not RGB, sampled on a grid of the colours from black to white: taken exactly,
/// the inks of CMYK cost many times what the rest of a chain does. The grid is finer in the dark, as the eye is. A
/// colour beyond 0..1 takes the exact way, so that nothing is clipped that the transforms would not clip.
class SampledRoundTrip {
public:
    /// The transforms run in order, from linear light to linear light.
    explicit SampledRoundTrip(std::vector<std::shared_ptr<const ColorTransform>> transforms);
    /// From a cache of recent ones.
    static std::shared_ptr<const SampledRoundTrip>
    Get(const std::vector<std::shared_ptr<const ColorTransform>>& transforms);

    /// Converts opaque pixels in place.
    void Apply(Rgba* pixels, int count) const;

private:
    static constexpr int Side = 49;

    Rgba Look(const Rgba& color) const;

    std::vector<std::shared_ptr<const ColorTransform>> transforms;
    /// Red runs fastest.
    std::vector<Rgba> grid;
};

/// Null for a custom profile that has not been loaded.
ColorProfilePtr ResolveColorSpace(const EffectGraph& graph, ColorManagementRelatedEffectColorSpaceWithExtra choice,
                                  const EffectAssetFile& customProfile);

/// The graph's image, converted.
EffectNodePtr ConvertImage(EffectGraph& graph, const ColorConversion& conversion);

} // namespace Vistaloom
