// Changes the hue, saturation and lightness of all colours or of bands of hues.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct HueSaturationEffectData final : EffectDataOf<HueSaturationEffectData> {
    static const EffectDescriptor& Describe();

    /// Feather start, start, end and feather end, in half turns from the centre.
    static constexpr Vector4 DefaultHueRangeForSingleChannel{-0.25F, -1.0F / 12, 1.0F / 12, 0.25F};
    /// In turns; 0 for all but the six named bands.
    static constexpr float GetDefaultCenterHueForSingleChannel(HueSaturationEffectChannel channel) {
        return channel <= HueSaturationEffectChannel::Magentas ? float(channel) / 6 : 0;
    }

    std::vector<HueSaturationEffectAdjustmentData> Adjustments;
};

} // namespace Vistaloom
