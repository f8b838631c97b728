// Converts the picture from one colour space to another, or declares it to be in another.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct GeneralColorManagementEffectData final : EffectDataOf<GeneralColorManagementEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MaxBlackPointCompensation = 2;

    ColorManagementRelatedEffectColorSpaceWithExtra SourceColorSpace;
    EffectAssetFile SourceColorProfileFile;
    CustomRenderingIntentOption SourceRenderingIntent = CustomRenderingIntentOption::Auto;
    ColorManagementRelatedEffectColorSpaceWithExtra TargetColorSpace{ColorManagementRelatedEffectColorSpace::BuiltIn};
    EffectAssetFile TargetColorProfileFile;
    CustomRenderingIntentOption TargetRenderingIntent = CustomRenderingIntentOption::Auto;
    double BlackPointCompensation = 0;
    /// The target becomes the working space of what follows.
    bool ShouldUpdateImageProcessingColorSpace = true;
    bool DisableBuiltInWhiteLevelScale = false;
    /// 0 is none.
    float SpecifiedWhiteLevelScale = 0;
    HdrToneMappingOption HdrToneMapping = HdrToneMappingOption::None;
    Vistaloom::HdrToneMappingPrecision HdrToneMappingPrecision = Vistaloom::HdrToneMappingPrecision::Approximate;
    bool ClampInput = false;
    bool ClampOutput = false;
    /// Keeps the numbers and only changes the working space: to the source or, while that is the current space, to the
    /// target.
    bool ReplaceColorProfile = false;
};

} // namespace Vistaloom
