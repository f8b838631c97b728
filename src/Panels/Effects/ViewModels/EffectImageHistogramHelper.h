// The histogram beside an effect's editor counts in the space that the effect works in.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Histograms/ImageHistogramChannel.h"

namespace Vistaloom::EffectImageHistogramHelper {

/// The space of the histogram for an effect's working-curve choice; the current space, or an unknown choice, counts
/// in the image's own space.
constexpr SdrImageHistogramColorSpace
EffectProcessingColorSpaceGammaToImageHistogramColorSpace(CustomEffectColorSpaceGamma gamma) {
    switch (gamma) {
    case CustomEffectColorSpaceGamma::DefaultNonLinear: return SdrImageHistogramColorSpace::ImageNonLinearGamma;
    case CustomEffectColorSpaceGamma::G22Srgb: return SdrImageHistogramColorSpace::SrgbGamma;
    case CustomEffectColorSpaceGamma::G10: return SdrImageHistogramColorSpace::LinearGamma;
    case CustomEffectColorSpaceGamma::Default: break;
    }
    return SdrImageHistogramColorSpace::Image;
}

} // namespace Vistaloom::EffectImageHistogramHelper
