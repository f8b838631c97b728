// Brightens or darkens the bright and the dark regions of a picture while keeping their detail, and changes its local
// contrast.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct HighlightsAndShadowsEffectData final : EffectDataOf<HighlightsAndShadowsEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinHighlights = -1;
    static constexpr double MaxHighlights = 1;
    static constexpr double MinShadows = -1;
    static constexpr double MaxShadows = 1;
    static constexpr double MinClarity = -1;
    static constexpr double MaxClarity = 1;
    static constexpr double MaxTransitionRadius = 500;

    double Highlights = 0;
    double Shadows = 0;
    double Clarity = 0;
    /// How far around a pixel its region reaches, in pixels.
    double TransitionRadius = 100;
    bool ClampOutput = false;
    double ClampOutputStart = 0;
    double ClampOutputEnd = 1;
    CustomEffectColorSpaceGamma EffectColorSpaceGamma = CustomEffectColorSpaceGamma::DefaultNonLinear;
};

} // namespace Vistaloom
