/*
 * Builds the lists that the export and print settings offer, and tells whether an entry stands for
 * a stored value. Shared rendering lists are taken as they are or extended with leading entries
 * for values that defer to the render setting. Order matters, because SelectMatchingOption in the
 * header falls back on the first entry when nothing matches and its caller asks for that.
 */
#include "ExportPrintCommonComponents/OutputImageProcessingOptionLists.h"

#include "SettingsPanelComponents/Rendering/ImageRenderingViewModelCommon.h"

namespace Vistaloom {
namespace {

namespace Common = ImageRenderingViewModelCommon;

Options<OutputImageColorProfileOptionWithExtra> MakeOutputColorProfileOptions() {
    using enum OutputImageColorProfileOption;
    return Common::WithCustomAndBuiltIn<OutputImageColorProfileOption>(
        {
            {Auto, "Auto"},
            {DefaultForPixelFormat, "Default for pixel format"},
            {CorrectedInputImage, "Input image (after input settings applied)"},
            {OriginalInputImage, "Original input image"},
            {CurrentProcessingSpace, "Current image processing space (no output transform)"},
        },
        true);
}

/// The shared list after a first entry without a value.
template <class T>
Options<std::optional<T>> WithUseRenderSetting(const Options<T>& shared) {
    // Stands first so that it is the fallback for a stored value that no entry matches. A dividing
    // line in the shared list has a null name, which the copy keeps, so it stays unmatched here
    // too.
    Options<std::optional<T>> options = {{std::nullopt, "Use render setting"}};
    for (const auto& entry : shared)
        options.push_back({entry.Value, entry.Name});
    return options;
}

Options<ExportImageProcessingBufferPrecisionItemValue> MakeBufferPrecisionOptions() {
    Options<ExportImageProcessingBufferPrecisionItemValue> options = {
        {{std::nullopt, true}, "Max of render setting, image precision"},
        {{std::nullopt, false}, "Use render setting"},
    };
    // A fixed precision carries false, as the flag has a meaning only without one; the two entries
    // above differ by the flag alone.
    for (const auto& entry : Common::GetImageProcessingBufferPrecisionItems())
        options.push_back({{entry.Value, false}, entry.Name});
    return options;
}

} // namespace

const OutputImageProcessingOptionLists& OutputImageProcessingOptionLists::Get() {
    // A local static is initialized on the first call, under the language's own guard against
    // concurrent callers, and later calls return the same object.
    static const OutputImageProcessingOptionLists lists{
        .InputImageFallbackColorSpaceOptions = Common::GetImageFallbackColorSpaceItems(),
        .OutputImageColorProfileOptions = MakeOutputColorProfileOptions(),
        .ImageProcessingColorSpaceOptions = WithUseRenderSetting(Common::GetImageProcessingColorSpaceItems()),
        .CustomRenderingIntentOptions = WithUseRenderSetting(Common::GetCustomRenderingIntentOptionItems()),
        .DisableColorTransformOptions = {{std::nullopt, "Use render setting"}, {false, "No"}, {true, "Yes"}},
        .ImageProcessingBufferPrecisionOptions = MakeBufferPrecisionOptions(),
        .AutoApplyHdrToneMappingOptions = Common::GetAutoApplyHdrToneMappingOptionItems(),
        .HdrToneMappingOptions = Common::GetHdrToneMappingOptionItems(),
        .OutputHdrToneMappingOptions = Common::GetHdrToneMappingOptionWithDefaultItems("Same as input"),
        .HdrToneMappingPrecisions = Common::GetHdrToneMappingPrecisionItems(),
    };
    return lists;
}

namespace OutputImageProcessingOptionMatching {

bool Matches(const OptionalProcessingColorSpace& entry, const OptionalProcessingColorSpace& stored) {
    // After this test both hold a value, so the dereferences below are valid; an empty entry
    // against a stored space gives false.
    if (!entry || !stored)
        return !entry && !stored;
    return Matches(*entry, *stored);
}

bool Matches(const ExportImageProcessingBufferPrecisionItemValue& entry,
             const ExportImageProcessingBufferPrecisionItemValue& stored) {
    // A stored fixed precision with the flag set still finds its entry, whose flag is false;
    // without a precision, (none, true) and (none, false) are different entries.
    return entry.Value == stored.Value &&
           (entry.Value || entry.BufferPrecisionAtLeastImagePrecision == stored.BufferPrecisionAtLeastImagePrecision);
}

} // namespace OutputImageProcessingOptionMatching

namespace ExportPrintCommonComponentsSharedHelper {

QString GetNoteForOutputBuiltInColorSpace(BuiltInColorSpaceSetting space) {
    using enum BuiltInColorSpaceSetting;
    switch (space) {
    case ScRgb:
    case AdobeRgbG10:
    case DisplayP3G10:
    case Bt2020G10:
    case SrgbWithHdr:
    case DisplayP3G22WithHdr:
    case Bt2020G22WithHdr:
        return "Note that this space requires a fixed/floating point pixel format to support HDR, which most image "
               "types don't support";
    default: return {};
    }
}

} // namespace ExportPrintCommonComponentsSharedHelper

} // namespace Vistaloom
