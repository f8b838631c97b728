/*
 * Sums up, for a set of input extensions and a chosen format or none, what the inputs have in
 * common and which formats the outputs will have; for an empty set only the chosen format is
 * filled in.
 */
#include "ExportEngine/ExportImageFormatHelper.h"

namespace Vistaloom::ExportImageFormatHelper {

ComputedInputOutputImageFormatData
GetComputedInputOutputImageFormatData(const std::vector<QString>& inputExtensions,
                                      std::optional<CustomExportImageFormat> selectedExportFormat) {
    ComputedInputOutputImageFormatData data;
    data.SelectedExportFormat = selectedExportFormat;
    if (inputExtensions.empty())
        return data;
    if (selectedExportFormat)
        data.OutputFormatsComputed.insert(*selectedExportFormat);
    data.OutputFormatMatchesInputForAnyInput = !selectedExportFormat;
    // The first input seeds both common values. One that differs clears the format for good, since
    // the loop never sets it again.
    data.CommonInputFormat = GetExportImageFormat(inputExtensions.front());
    data.CommonInputExtension = inputExtensions.front().toLower();
    bool isCommonExtension = true;
    for (const QString& extension : inputExtensions) {
        const std::optional<CustomExportImageFormat> format = GetExportImageFormat(extension);
        if (format != data.CommonInputFormat)
            data.CommonInputFormat.reset();
        if (extension.toLower() != data.CommonInputExtension)
            isCommonExtension = false;
        if (!selectedExportFormat || selectedExportFormat == format)
            data.OutputFormatMatchesInputForAnyInput = true;
        if (!selectedExportFormat && format)
            data.OutputFormatsComputed.insert(*format);
    }
    // Extensions are compared apart from formats, so two spellings of one format keep the common
    // format but lose the extension.
    if (!isCommonExtension || data.CommonInputExtension.isEmpty())
        data.CommonInputExtension = QString();
    data.CommonComputedOutputFormat = selectedExportFormat ? selectedExportFormat : data.CommonInputFormat;
    return data;
}

} // namespace Vistaloom::ExportImageFormatHelper
