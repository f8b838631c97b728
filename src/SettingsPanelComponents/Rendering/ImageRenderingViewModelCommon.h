// The lists of colour-management choices, for the settings and for whatever else renders: effects, export, printing.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Imaging/Color/BuiltInColorSpaceItems.h"
#include "Imaging/Render/RenderingOptions.h"

namespace Vistaloom::ImageRenderingViewModelCommon {

/// `choices`, then "Custom", a dividing line and the built-in spaces: the shape of every list of colour profiles.
template <class Choice>
Options<ColorSpaceChoice<Choice>> WithCustomAndBuiltIn(const Options<Choice>& choices, bool includeCmykAndHdr) {
    Options<ColorSpaceChoice<Choice>> options;
    for (const Option<Choice>& choice : choices)
        options.push_back({{choice.Value}, choice.Name});
    options.push_back({{Choice::Custom}, "Custom"});
    options.push_back({{Choice::Custom}, QString()});
    for (const auto& space : GetBuiltInColorSpaceSettingItems(includeCmykAndHdr, includeCmykAndHdr))
        options.push_back({{Choice::BuiltIn, space.Value}, space.Name});
    return options;
}

// These three end in the built-in spaces, after a dividing line.
Options<ImageProcessingColorSpaceWithExtra> GetImageProcessingColorSpaceItems();
Options<ImageFallbackColorSpaceWithExtra> GetImageFallbackColorSpaceItems();
Options<DisplayColorProfileOptionWithExtra> GetDisplayColorProfileOptionItems();

Options<CustomRenderingIntentOption> GetCustomRenderingIntentOptionItems();
Options<ImageProcessingBufferPrecision> GetImageProcessingBufferPrecisionItems();
Options<HdrToneMappingOption> GetHdrToneMappingOptionItems();
/// The same, after an entry without a value.
Options<std::optional<HdrToneMappingOption>> GetHdrToneMappingOptionWithDefaultItems(const QString& defaultName);
Options<HdrToneMappingPrecision> GetHdrToneMappingPrecisionItems();
Options<AutoApplyHdrToneMappingOption> GetAutoApplyHdrToneMappingOptionItems();

} // namespace Vistaloom::ImageRenderingViewModelCommon
