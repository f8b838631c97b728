// The colour-management editor: converts from a source space to a target space, or only replaces the image's profile
// by the source, with the intents, black point compensation, a white level and HDR tone mapping.
#pragma once

#include "Imaging/Effects/BuiltIn/GeneralColorManagementEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ColorProfileSideRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class GeneralColorManagementEffectViewModel final : public EffectViewModelOf<GeneralColorManagementEffectData> {
public:
    static constexpr EffectNonUniformSliderMapping WhiteLevelSliderMapping{0, 200, 300, 1000};
    static constexpr double SpecifiedWhiteLevelScaleSliderMaxValue = WhiteLevelSliderMapping.MaxValueUnmapped;

    explicit GeneralColorManagementEffectViewModel(QObject* parent = nullptr);

    ColorProfileSideRow Source{*this, "Source",
                               EffectViewModelCommon::GetColorManagementRelatedEffectColorSpaceItemList()};
    ColorProfileSideRow Target{*this, "Target",
                               EffectViewModelCommon::GetColorManagementRelatedEffectColorSpaceItemList()};
    ChoiceRow<CustomRenderingIntentOption> SourceRenderingIntent{*this, "SourceRenderingIntent", Intents(), Unlisted};
    ChoiceRow<CustomRenderingIntentOption> TargetRenderingIntent{*this, "TargetRenderingIntent", Intents(), Unlisted};
    BlackPointCompensationRow BlackPointCompensation{*this};
    SwitchRow ShouldUpdateImageProcessingColorSpace{*this, "ShouldUpdateImageProcessingColorSpace"};
    SwitchRow DisableBuiltInWhiteLevelScale{*this, "DisableBuiltInWhiteLevelScale"};
    NumberRow SpecifiedWhiteLevelScale{*this,
                                       {.Parameter = "SpecifiedWhiteLevelScale",
                                        .Scale = NumberScale::Percent(),
                                        .Min = 0,
                                        .Max = NumberRow::Unlimited,
                                        .SliderPattern = u"0.##",
                                        .Mapping = WhiteLevelSliderMapping,
                                        .Default = 1},
                                       Unlisted};
    ChoiceRow<HdrToneMappingOption> HdrToneMapping{
        *this, "HdrToneMapping", EffectViewModelCommon::GetColorManagementRelatedEffectHdrToneMappingItemList()};
    ChoiceRow<HdrToneMappingPrecision> HdrToneMappingPrecision{
        *this, "HdrToneMappingPrecision",
        EffectViewModelCommon::GetColorManagementRelatedEffectHdrToneMappingPrecisionItemList()};
    SwitchRow ClampInput{*this, "ClampInput"};
    SwitchRow ClampOutput{*this, "ClampOutput"};
    /// Only replaces the profile; choosing it sets the source to the current space.
    SwitchRow ReplaceColorProfile{*this, "ReplaceColorProfile"};

    bool IsColorProfileTransform() const { return !ReplaceColorProfile.Value(); }
    void SetIsColorProfileTransform(bool value) { ReplaceColorProfile.SetValue(!value); }

    /// The target takes the source's intent while this is on. It lasts while the same effect is loaded again.
    bool UseSameRenderingIntent() const { return useSameRenderingIntent; }
    void SetUseSameRenderingIntent(bool value);

    /// Otherwise the effect's own white level applies.
    bool SpecifyWhiteLevelScale() const { return specifyWhiteLevelScale; }
    void SetSpecifyWhiteLevelScale(bool value);

    bool HdrToneMappingPrecisionVisibility() const {
        return HdrToneMapping.Value() && *HdrToneMapping.Value() != HdrToneMappingOption::None;
    }

private:
    static Options<CustomRenderingIntentOption> Intents();

    void Load(const GeneralColorManagementEffectData& effect) override;
    void Update(GeneralColorManagementEffectData& effect) override;

    bool useSameRenderingIntent = true;
    bool specifyWhiteLevelScale = false;
    std::optional<std::int64_t> lastEffectInstanceId;
};

} // namespace Vistaloom
