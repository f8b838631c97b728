// What the colour-management and soft-proofing effects have in common.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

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

/// Null for a custom profile that has not been loaded.
ColorProfilePtr ResolveColorSpace(const EffectGraph& graph, ColorManagementRelatedEffectColorSpaceWithExtra choice,
                                  const EffectAssetFile& customProfile);

/// The graph's image, converted.
EffectNodePtr ConvertImage(EffectGraph& graph, const ColorConversion& conversion);

} // namespace Vistaloom
