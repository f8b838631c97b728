// Shows how the picture would look on another device, by converting it to the device's colour space and back.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct SoftProofingEffectData final : EffectDataOf<SoftProofingEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MaxBlackPointCompensation = 2;

    ColorManagementRelatedEffectColorSpaceWithExtra TargetColorSpace{ColorManagementRelatedEffectColorSpace::BuiltIn,
                                                                     BuiltInColorSpaceSetting::AgfaSwopStandard};
    EffectAssetFile TargetColorProfileFile;
    CustomRenderingIntentOption RenderingIntent = CustomRenderingIntentOption::RelativeColorimetric;
    CustomRenderingIntentOption ConvertBackRenderingIntent = CustomRenderingIntentOption::RelativeColorimetric;
    double BlackPointCompensation = 1;
    bool DisableBuiltInWhiteLevelScale = false;
    /// 0 is none.
    float SpecifiedWhiteLevelScale = 1;
    HdrToneMappingOption HdrToneMapping = HdrToneMappingOption::None;
    Vistaloom::HdrToneMappingPrecision HdrToneMappingPrecision = Vistaloom::HdrToneMappingPrecision::Approximate;
};

} // namespace Vistaloom
