// The lists of colour-management choices, for the settings and for whatever else renders: effects, export, printing.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Imaging/Color/BuiltInColorSpaceItems.h"
#include "Imaging/Render/RenderingOptions.h"

namespace Vistaloom::ImageRenderingViewModelCommon {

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
