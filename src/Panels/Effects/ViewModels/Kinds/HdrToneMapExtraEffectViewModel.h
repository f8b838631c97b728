// The HDR tone-mapping editor: the curve, where the input's peak comes from, and the peaks of input and output in
// percent of SDR white, on sliders that reach far.
#pragma once

#include "Imaging/Effects/BuiltIn/HdrToneMapExtraEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

namespace Vistaloom {

// Declares rows that bind by parameter name to the tone-mapping effect, with no Load or Update of
// its own. The two peak rows share one specification, built by Luminance, so that their scale,
// limits and slider behave alike. The rows are initialised in the order in which they stand.
class HdrToneMapExtraEffectViewModel final : public EffectViewModelOf<HdrToneMapExtraEffectData> {
public:
    // This is in the percent that the rows show, so it stands for a factor of 125.
    static constexpr double MaxPcsLuminanceSliderScaleMappingPercentage = 12500;
    static constexpr EffectNonUniformSliderMapping MaxPcsLuminanceSliderMapping{
        0, 200, 400, MaxPcsLuminanceSliderScaleMappingPercentage};
    // The slider's own end position comes from the mapping and is not the 12500 itself; a control
    // needs this one as its maximum.
    static constexpr double MaxPcsLuminanceSliderMaxValue = MaxPcsLuminanceSliderMapping.MaxValueUnmapped;

    using EffectViewModelOf::EffectViewModelOf;

    ChoiceRow<HdrToneMapEffectType> ToneMapEffectType{
        *this,
        "ToneMapEffectType",
        {{HdrToneMapEffectType::ReinhardExtended, "Reinhard extended"},
         {HdrToneMapEffectType::SystemBuiltIn, "System tone-mapper"},
         {HdrToneMapEffectType::AcesInputIndependent, "ACES filmic (input independent)"},
         {HdrToneMapEffectType::AcesInputDependent, "ACES filmic (input dependent)"}}};
    ChoiceRow<HdrToneMappingPrecision> ToneMappingPrecision{
        *this, "ToneMappingPrecision",
        EffectViewModelCommon::GetColorManagementRelatedEffectHdrToneMappingPrecisionItemList()};
    // Both peaks must keep using Luminance, or input and output would no longer be comparable on
    // their sliders.
    NumberRow InputMaxPcsLuminance{*this, Luminance("InputMaxPcsLuminance")};
    NumberRow OutputMaxPcsLuminance{*this, Luminance("OutputMaxPcsLuminance")};
    SwitchRow IsToneMapTargetHdr{*this, "IsToneMapTargetHdr"};
    // The Manual entry is the one that IsInputLuminanceManual tests for.
    ChoiceRow<HdrToneMapInputLuminanceMode> InputLuminanceMode{
        *this,
        "InputLuminanceMode",
        {{HdrToneMapInputLuminanceMode::Current, "Current"},
         {HdrToneMapInputLuminanceMode::BeforeEffects, "Before effects"},
         {HdrToneMapInputLuminanceMode::MinOfCurrentAndBeforeEffects, "Min of current and before effects"},
         {HdrToneMapInputLuminanceMode::Manual, "Manual"}}};
    ChoiceRow<CustomEffectColorSpaceGamma> EffectColorSpaceGamma{
        *this, "EffectColorSpaceGamma", EffectViewModelCommon::GetCustomEffectColorSpaceGammaItemList()};

    // With no mode chosen the comparison is false, so the input peak does not count as manual.
    bool IsInputLuminanceManual() const { return InputLuminanceMode.Value() == HdrToneMapInputLuminanceMode::Manual; }

private:
    // Static, because the member initialisers above call it while the object is still being built.
    // Both callers pass string literals.
    static NumberRowSpec Luminance(std::string_view parameter) {
        // The value has no upper limit of its own, so the slider's reach of 12500 percent does not
        // bound it.
        return {.Parameter = parameter,
                .Scale = NumberScale::Percent(),
                .Min = 0,
                .Max = NumberRow::Unlimited,
                .SliderPattern = u"0.#",
                .Mapping = MaxPcsLuminanceSliderMapping};
    }
};

} // namespace Vistaloom
