// Output formats as the export panel and the jobs see them: the format table of Imaging/Encoders, and what a set of
// inputs will become for a chosen format.
#pragma once

#include "Imaging/Encoders/ExportFormats.h"

#include <set>
#include <vector>

namespace Vistaloom {

struct ComputedInputOutputImageFormatData {
    /// None: each input keeps its format.
    std::optional<CustomExportImageFormat> SelectedExportFormat;
    /// None when the inputs differ, or one of them has no export format.
    std::optional<CustomExportImageFormat> CommonInputFormat;
    /// Lower case; null when the inputs differ or it is empty.
    QString CommonInputExtension;
    std::optional<CustomExportImageFormat> CommonComputedOutputFormat;
    std::set<CustomExportImageFormat> OutputFormatsComputed;
    bool OutputFormatMatchesInputForAnyInput = false;
};

namespace ExportImageFormatHelper {

ComputedInputOutputImageFormatData
GetComputedInputOutputImageFormatData(const std::vector<QString>& inputExtensions,
                                      std::optional<CustomExportImageFormat> selectedExportFormat);

} // namespace ExportImageFormatHelper
} // namespace Vistaloom
