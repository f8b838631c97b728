// The ten lists of the image processing settings of an export or a print, the rule that picks an entry of each for a
// stored value, and the note under a built-in output profile. The colour lists come from the rendering settings'
// shared ones; an entry without a value stands for "Use render setting". Built once; any thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Imaging/Color/ColorOptions.h"
#include "Imaging/Render/RenderingOptions.h"

#include <functional>
#include <optional>

namespace Vistaloom {

/// A fixed buffer precision, or none; then the render setting, or the larger of it and the image's own precision.
struct ExportImageProcessingBufferPrecisionItemValue {
    std::optional<ImageProcessingBufferPrecision> Value;
    bool BufferPrecisionAtLeastImagePrecision = false;

    bool operator==(const ExportImageProcessingBufferPrecisionItemValue&) const = default;
};

using OptionalProcessingColorSpace = std::optional<ImageProcessingColorSpaceWithExtra>;

struct OutputImageProcessingOptionLists {
    Options<ImageFallbackColorSpaceWithExtra> InputImageFallbackColorSpaceOptions;
    Options<OutputImageColorProfileOptionWithExtra> OutputImageColorProfileOptions;
    Options<OptionalProcessingColorSpace> ImageProcessingColorSpaceOptions;
    /// For the input's and the output's intent.
    Options<std::optional<CustomRenderingIntentOption>> CustomRenderingIntentOptions;
    /// For the input's and the output's transform.
    Options<std::optional<bool>> DisableColorTransformOptions;
    Options<ExportImageProcessingBufferPrecisionItemValue> ImageProcessingBufferPrecisionOptions;
    Options<AutoApplyHdrToneMappingOption> AutoApplyHdrToneMappingOptions;
    Options<HdrToneMappingOption> HdrToneMappingOptions;
    /// "Same as input" first, without a value.
    Options<std::optional<HdrToneMappingOption>> OutputHdrToneMappingOptions;
    Options<HdrToneMappingPrecision> HdrToneMappingPrecisions;

    static const OutputImageProcessingOptionLists& Get();
};

namespace OutputImageProcessingOptionMatching {

/// Lists 1 and 2: the same choice, and for a built-in one the same space.
template <class Choice>
bool Matches(const ColorSpaceChoice<Choice>& entry, const ColorSpaceChoice<Choice>& stored) {
    return entry.Option == stored.Option &&
           (entry.Option != Choice::BuiltIn || entry.BuiltInColorSpace == stored.BuiltInColorSpace);
}
/// Both "Use render setting", or the same choice.
bool Matches(const OptionalProcessingColorSpace& entry, const OptionalProcessingColorSpace& stored);
/// A fixed precision on the precision alone; without one, the flag too.
bool Matches(const ExportImageProcessingBufferPrecisionItemValue& entry,
             const ExportImageProcessingBufferPrecisionItemValue& stored);
template <class T>
bool Matches(const T& entry, const T& stored) {
    return entry == stored;
}
/// The value that selects the output's tone mapping: none ("Same as input") when it is the input's.
inline std::optional<HdrToneMappingOption> OutputToneMappingEntry(HdrToneMappingOption input,
                                                                  HdrToneMappingOption output) {
    return output == input ? std::nullopt : std::make_optional(output);
}

} // namespace OutputImageProcessingOptionMatching

/// Selects the first entry of `options`, which `box` shows, that matches `stored`; with none, the first entry, or
/// nothing when `firstWhenNone` is false. Dividing lines never match. Raises nothing. Returns the index.
template <class T>
int SelectMatchingOption(OptionComboBox<T>& box, const Options<T>& options, const T& stored, bool firstWhenNone,
                         const std::function<bool(const T&, const T&)>& matches) {
    int index = firstWhenNone && !options.empty() ? 0 : -1;
    for (int i = 0; i < int(options.size()); ++i)
        if (!options[i].Name.isNull() && matches(options[i].Value, stored)) {
            index = i;
            break;
        }
    box.setCurrentIndex(index);
    return index;
}

template <class T>
int SelectMatchingOption(OptionComboBox<T>& box, const Options<T>& options, const T& stored, bool firstWhenNone) {
    return SelectMatchingOption<T>(box, options, stored, firstWhenNone, [](const T& entry, const T& value) {
        return OutputImageProcessingOptionMatching::Matches(entry, value);
    });
}

namespace ExportPrintCommonComponentsSharedHelper {

/// Under a built-in output profile that only a fixed or floating point pixel format can hold; otherwise empty.
QString GetNoteForOutputBuiltInColorSpace(BuiltInColorSpaceSetting space);

} // namespace ExportPrintCommonComponentsSharedHelper

} // namespace Vistaloom
