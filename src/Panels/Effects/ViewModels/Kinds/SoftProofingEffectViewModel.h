// The soft-proofing editor: the device to simulate (a built-in space or a profile file), the intent into it and the
// intent back for the screen, black point compensation and HDR tone mapping.
#pragma once

#include "Imaging/Effects/BuiltIn/SoftProofingEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ColorProfileSideRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

class SoftProofingEffectViewModel final : public EffectViewModelOf<SoftProofingEffectData> {
public:
    using EffectViewModelOf::EffectViewModelOf;

    ColorProfileSideRow Target{*this, "Target", TargetSpaces()};
    ChoiceRow<CustomRenderingIntentOption> RenderingIntent{*this, "RenderingIntent", ProofingIntents()};
    ChoiceRow<CustomRenderingIntentOption> ConvertBackRenderingIntent{
        *this,
        "ConvertBackRenderingIntent",
        {{CustomRenderingIntentOption::AbsoluteColorimetricCorrected, "Absolute colorimetric (simulates paper color)"},
         {CustomRenderingIntentOption::RelativeColorimetric, "Relative colorimetric (simulates black ink)"},
         {CustomRenderingIntentOption::RelativeColorimetricWithBpc,
          "Relative colorimetric with black point compensation"},
         {CustomRenderingIntentOption::Perceptual, "Perceptual (use full display gamut)"},
         {CustomRenderingIntentOption::Saturation, "Saturation (not recommended)"}}};
    BlackPointCompensationRow BlackPointCompensation{*this};
    SwitchRow DisableBuiltInWhiteLevelScale{*this, "DisableBuiltInWhiteLevelScale"};
    ChoiceRow<HdrToneMappingOption> HdrToneMapping{
        *this, "HdrToneMapping", EffectViewModelCommon::GetColorManagementRelatedEffectHdrToneMappingItemList()};
    ChoiceRow<HdrToneMappingPrecision> HdrToneMappingPrecision{
        *this, "HdrToneMappingPrecision",
        EffectViewModelCommon::GetColorManagementRelatedEffectHdrToneMappingPrecisionItemList()};

    /// Shows the HDR options; it is no part of the effect.
    bool ShowHdrOptions() const { return showHdrOptions; }
    void SetShowHdrOptions(bool value) {
        if (value != showHdrOptions) {
            showHdrOptions = value;
            NotifyChanged();
        }
    }
    bool HdrToneMappingPrecisionVisibility() const {
        return HdrToneMapping.Value() && *HdrToneMapping.Value() != HdrToneMappingOption::None;
    }

private:
    /// A device to simulate is a built-in space or a profile file, never a space of the pipeline.
    static Options<ColorManagementRelatedEffectColorSpaceWithExtra> TargetSpaces() {
        auto spaces = EffectViewModelCommon::GetColorManagementRelatedEffectColorSpaceItemList();
        std::erase_if(spaces, [](const auto& item) {
            return static_cast<int>(item.Value.Option) <
                   static_cast<int>(ColorManagementRelatedEffectColorSpace::Custom);
        });
        return spaces;
    }
    static Options<CustomRenderingIntentOption> ProofingIntents() {
        auto intents = EffectViewModelCommon::GetCustomEffectRenderingIntentItemList();
        std::erase_if(intents, [](const auto& item) {
            return item.Value == CustomRenderingIntentOption::Auto ||
                   item.Value == CustomRenderingIntentOption::RelativeColorimetricWithBpc;
        });
        return intents;
    }

    void Update(SoftProofingEffectData& effect) override { effect.SpecifiedWhiteLevelScale = 1; }

    bool showHdrOptions = false;
};

} // namespace Vistaloom
